# The English translation is complete and current: lupdate, run over the window's sources into a
# copy of the .ts, finds no text without a translation (unfinished) and no translation whose text
# has gone (vanished, obsolete). `cmake --build build --target update_translations` updates the .ts.
# Run as: cmake -DLUPDATE=... -DTS=... -DSOURCES=dir|dir -DWORK=... -P CheckTranslations.cmake
string(REPLACE "|" ";" SOURCES "${SOURCES}")
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TS} ${copy})
execute_process(COMMAND ${LUPDATE} -locations none -target-language en ${SOURCES} -ts ${copy}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(STRINGS ${copy} lines ENCODING UTF-8)
set(source "")
set(faults 0)
foreach(line IN LISTS lines)
  if(line MATCHES "<source>(.*)")
    string(REPLACE "</source>" "" source "${CMAKE_MATCH_1}")
  elseif(line MATCHES "type=\"(unfinished|vanished|obsolete)\"")
    message("${CMAKE_MATCH_1}: ${source}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} English entries to write or remove in ${TS}")
endif()
message("every window text has its English translation")
