/*
 * Implements the desktop side of saving, revealing and chiming. The save dialog and the D-Bus call
 * both hold up the caller until they are answered, the latter for a limited time. The chime is
 * computed as WAV bytes, written to a temporary file and loaded by the constructor, so playing it
 * later only starts an effect that is already set up.
 */
#include "desktop_integration.h"

#include <QDBusConnection>
#include <QDir>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <numbers>

std::optional<QString> FileDialogBackupSaver::chooseDestination(const QString &title, const QString &proposedName)
{
    QFileDialog dialog(m_parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("ZIP archive (*.zip)"));
    // Added by the dialog when the typed name has no suffix.
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void DesktopFileRevealer::reveal(const QString &path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Waits at most 2000 ms; an error or a timeout is not a reply message and leads to opening the
    // folder.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QByteArray chimeWave()
{
    constexpr int sampleRate = 22050;
    constexpr double seconds = 0.6;
    // 22050 * 0.6 gives 13230 samples, so 26460 bytes of sound.
    constexpr int samples = static_cast<int>(sampleRate * seconds);
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / sampleRate;
        // Two high partials with a quick fade: a glass being tapped.
        const double tone = 0.6 * std::sin(2 * std::numbers::pi * 1568.0 * t)
            + 0.4 * std::sin(2 * std::numbers::pi * 2349.3 * t);
        // The second factor rises from 0 to 1 over the first 5 ms, which avoids a click at the
        // start; the decay is down to about 0.03 at the end.
        const double envelope = std::exp(-6.0 * t) * std::min(1.0, t * 200.0);
        // The partials' weights add up to 1, so halving keeps the value within about 16383 and the
        // cast cannot overflow.
        const qint16 value = static_cast<qint16>(tone * envelope * 0.5 * 32767);
        char bytes[2];
        qToLittleEndian(value, bytes);
        pcm.append(bytes, 2);
    }
    QByteArray wave;
    const auto put32 = [&wave](quint32 v) { char b[4]; qToLittleEndian(v, b); wave.append(b, 4); };
    const auto put16 = [&wave](quint16 v) { char b[2]; qToLittleEndian(v, b); wave.append(b, 2); };
    wave.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    put32(36 + pcm.size());
    wave.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(sampleRate);
    // Bytes per second: two for each mono sample.
    put32(sampleRate * 2);
    put16(2);
    put16(16);
    wave.append("data");
    put32(pcm.size());
    wave.append(pcm);
    return wave;
}

ChimeSoundPlayer::ChimeSoundPlayer()
{
    m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tallowmere-chime-XXXXXX.wav"));
    if (m_file.open()) {
        m_file.write(chimeWave());
        // The effect reads the file by name, so buffered bytes must reach it first.
        m_file.flush();
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl::fromLocalFile(m_file.fileName()));
        m_effect->setVolume(0.6f);
    }
}

// Defined here because the header only forward-declares QSoundEffect, which unique_ptr needs
// complete to delete.
ChimeSoundPlayer::~ChimeSoundPlayer() = default;

void ChimeSoundPlayer::play(const QString &name)
{
    // The effect is null when the temporary file could not be opened; the chime is then silent.
    if (name == QLatin1String("Glass") && m_effect)
        m_effect->play();
}
