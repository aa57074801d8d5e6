# Every CTest name is the same from build to build and short enough for one line of CTest's
# report: letters, digits and _ . / - only (a parameter printed into the name brings spaces,
# brackets or object bytes), no case numbered instead of named, at most MAX_LENGTH characters.
# Run as: cmake -DCTEST=... -DBUILD_DIR=... -DLIST_DIR=... -DMAX_LENGTH=... -P CheckTestNames.cmake
#
# The listing runs in LIST_DIR, a folder that only points to the build's tests, so that its log
# does not overwrite the one of the CTest run this check is part of.
file(MAKE_DIRECTORY "${LIST_DIR}")
file(WRITE "${LIST_DIR}/CTestTestfile.cmake" "subdirs(\"${BUILD_DIR}\")\n")
execute_process(COMMAND "${CTEST}" -N WORKING_DIRECTORY "${LIST_DIR}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status})")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
set(bad 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[A-Za-z0-9_./-]+$")
    message("not a plain name (a parameter printed into it?): ${name}")
    math(EXPR bad "${bad} + 1")
  elseif(name MATCHES "/[0-9]+(\\.|$)")
    message("a numbered case, not a named one (give the test a name generator): ${name}")
    math(EXPR bad "${bad} + 1")
  elseif(length GREATER MAX_LENGTH)
    message("${length} characters, more than ${MAX_LENGTH}: ${name}")
    math(EXPR bad "${bad} + 1")
  endif()
endforeach()
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N listed no tests")
endif()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} of ${count} test names are not stable, plain and short")
endif()
message("${count} test names, each plain and at most ${MAX_LENGTH} characters")
