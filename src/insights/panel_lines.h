#pragma once

// The content of an insight panel or card as plain values: texts, figures and
// colour roles, worked out from the records and laid out by a widget that
// knows nothing of money. Tests read these without a screen.

#include <QString>

#include <vector>

enum class Tone {
    Normal,    // the panel's text colour
    Secondary, // dimmed
    Green,
    Coral,     // negative, short or money to add
};

// Coral for a negative figure (absent counts as zero), green otherwise.
template <class Amount>
Tone figureTone(const Amount &amount)
{
    return amount.value_or(0) < 0 ? Tone::Coral : Tone::Green;
}

struct PanelLine {
    enum class Kind {
        Text,     // `text`, wrapping
        Row,      // `text` at the leading edge, `value` at the trailing edge
        Divider,
        Box,      // `children` on a mint rounded box
        WeekCard, // `children` on a mint box beside a round `marker`
        Scroll,   // `children` in a scrolling area at most `size` pixels high
    };
    Kind kind = Kind::Text;
    QString text;
    QString value;
    QString symbol;     // a symbol before `text`
    Tone tone = Tone::Normal;
    Tone valueTone = Tone::Normal;
    int size = 14;      // pixel size of `text` (and of `value` unless `valueSize`)
    int valueSize = 0;
    bool bold = false;
    bool valueBold = false;
    QString marker;     // a week card's number
    Tone markerTone = Tone::Green;
    QString name;       // object name, for tests
    std::vector<PanelLine> children;
};

inline PanelLine textLine(QString text, Tone tone = Tone::Normal, int size = 14, bool bold = false)
{
    PanelLine line;
    line.text = std::move(text);
    line.tone = tone;
    line.size = size;
    line.bold = bold;
    return line;
}

inline PanelLine rowLine(QString label, QString value, Tone valueTone = Tone::Normal, bool valueBold = false)
{
    PanelLine line;
    line.kind = PanelLine::Kind::Row;
    line.text = std::move(label);
    line.value = std::move(value);
    line.valueTone = valueTone;
    line.valueBold = valueBold;
    return line;
}

inline PanelLine dividerLine()
{
    PanelLine line;
    line.kind = PanelLine::Kind::Divider;
    return line;
}

inline PanelLine named(PanelLine line, const QString &name)
{
    line.name = name;
    return line;
}
