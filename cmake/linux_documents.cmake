# The documents a Linux installation carries beside the program: the manual page, and the changelog
# and copyright file that Debian asks of every package. Made from resources/linux/*.in at configure
# time and compressed as Debian wants them (gzip -9n: no file name or time inside, so the same source
# gives the same bytes).

# Dated by the commit they are built from; a source without its history takes the configure time
# (SOURCE_DATE_EPOCH, when set, fixes that too).
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%cD
  OUTPUT_VARIABLE TESSELLAR_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE no_history)
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%cs
  OUTPUT_VARIABLE TESSELLAR_RELEASE_DAY OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(no_history OR TESSELLAR_RELEASE_DATE STREQUAL "")
  string(TIMESTAMP TESSELLAR_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(TIMESTAMP TESSELLAR_RELEASE_DAY "%Y-%m-%d" UTC)
endif()
string(SUBSTRING "${TESSELLAR_RELEASE_DAY}" 0 4 TESSELLAR_COPYRIGHT_YEARS)

find_program(TESSELLAR_GZIP gzip REQUIRED)
set(documents ${PROJECT_BINARY_DIR}/linux-documents)
foreach(document changelog copyright tessellar.1)
  configure_file(${PROJECT_SOURCE_DIR}/resources/linux/${document}.in ${documents}/${document} @ONLY)
endforeach()
foreach(document changelog tessellar.1)
  execute_process(COMMAND ${TESSELLAR_GZIP} -9n -c ${documents}/${document}
    OUTPUT_FILE ${documents}/${document}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(FILES ${documents}/changelog.gz ${documents}/copyright DESTINATION share/doc/tessellar)
install(FILES ${documents}/tessellar.1.gz DESTINATION share/man/man1)
