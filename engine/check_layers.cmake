# Fails when a folder of the engine includes a header of a folder above it.
# Every engine header is reachable from the one include root, so linking alone
# would not stop a lower layer including a higher one; this check does.
# Run with -DENGINE_DIR=<engine folder> [-DSTAMP=<file to touch on success>].

cmake_minimum_required(VERSION 3.25)

# Each folder and the engine folders its files may include besides their own.
set(compute plans forecast discovery statements)
set(allowed_plans ${compute})
set(allowed_forecast ${compute})
set(allowed_discovery ${compute})
set(allowed_statements ${compute})
set(allowed_process)
set(allowed_pdftext ${compute} process)
set(allowed_storage ${compute} process)
set(allowed_records ${compute} process storage)
set(allowed_backups ${compute} process storage records)
set(allowed_http ${compute} process storage records backups pdftext)
set(folders ${compute} process pdftext storage records backups http)

set(problems "")
foreach(folder IN LISTS folders)
    file(GLOB files ${ENGINE_DIR}/${folder}/*.h ${ENGINE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" target "${line}")
            if(target IN_LIST folders AND NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
                file(RELATIVE_PATH shown ${ENGINE_DIR} ${file})
                string(APPEND problems "  engine/${shown}: ${folder} may not include ${target}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "A lower layer of the engine includes a higher one:\n${problems}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()
