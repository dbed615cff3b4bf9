# Run at every build (cmake -P): works out the program's version and writes the
# files that carry it, each only when its content changes, so that nothing is
# rebuilt while the version stays the same.
#
#   -DSOURCE_DIR=  the source tree   -DBASE_VERSION=  the project's version
#   -DOUT_DIR=     where to write    -DMANPAGE_IN=    the manual page's template
#   -DCHANGELOG=   the maintainer ("Name <address>") of the change log
#
# The version is BASE_VERSION; built from a git checkout it is followed by the
# number of commits and the commit ("0.1.0+git512.1ff7bcd"), and by ".dirty"
# when tracked files differ from that commit. The date is the commit's (else
# SOURCE_DATE_EPOCH's, else today's).
cmake_minimum_required(VERSION 3.20)

set(version "${BASE_VERSION}")
set(date "")
set(stamp "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # Only the project's own checkout counts, not a repository that happens to
  # hold an unpacked source tree.
  if(rc EQUAL 0)
    get_filename_component(top "${top}" REALPATH)
    get_filename_component(src "${SOURCE_DIR}" REALPATH)
  endif()
  if(rc EQUAL 0 AND top STREQUAL src)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" log -1 --format=%h%n%cs%n%cD --abbrev=7
                    OUTPUT_VARIABLE head RESULT_VARIABLE rc1 OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-list --count HEAD
                    OUTPUT_VARIABLE count RESULT_VARIABLE rc2 OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE rc3 OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(rc1 EQUAL 0 AND rc2 EQUAL 0 AND head MATCHES "^([0-9a-f]+)\n([0-9-]+)\n([^\n]+)$")
      set(version "${BASE_VERSION}+git${count}.${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}")
      set(stamp "${CMAKE_MATCH_3}")
      if(rc3 EQUAL 0 AND NOT changes STREQUAL "")
        string(APPEND version ".dirty")
      endif()
    endif()
  endif()
endif()
if(date STREQUAL "")
  string(TIMESTAMP date "%Y-%m-%d" UTC)  # honours SOURCE_DATE_EPOCH
  string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# FILE.gz from FILE (gzip -n: no name or time stamp inside), when FILE is newer.
function(gzip_if_newer path)
  if(EXISTS "${path}.gz" AND NOT "${path}" IS_NEWER_THAN "${path}.gz")
    return()
  endif()
  find_program(GZIP_PROGRAM gzip REQUIRED)
  execute_process(COMMAND "${GZIP_PROGRAM}" -9 -n -c "${path}" OUTPUT_FILE "${path}.gz" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE "${path}.gz")
    message(FATAL_ERROR "gzip failed on ${path}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${OUT_DIR}")
write_if_changed("${OUT_DIR}/velmor_version.h"
  "// Written by cmake/WriteVersion.cmake at every build.\n#define VELMOR_VERSION \"${version}\"\n#define VELMOR_VERSION_DATE \"${date}\"\n")
write_if_changed("${OUT_DIR}/version.txt" "${version}\n")

# The manual page carries the version and the date in its title line; man
# reads it compressed.
if(MANPAGE_IN)
  set(VELMOR_VERSION "${version}")
  set(VELMOR_VERSION_DATE "${date}")
  configure_file("${MANPAGE_IN}" "${OUT_DIR}/velmor.1" @ONLY)
  gzip_if_newer("${OUT_DIR}/velmor.1")
endif()

# The change log of the installed program (share/doc/velmor/changelog.gz),
# in the form Debian's tools read.
if(CHANGELOG)
  write_if_changed("${OUT_DIR}/changelog"
    "velmor (${version}) unstable; urgency=medium\n\n  * Built from the project's sources, version ${version}.\n\n -- ${CHANGELOG}  ${stamp}\n")
  gzip_if_newer("${OUT_DIR}/changelog")
endif()
