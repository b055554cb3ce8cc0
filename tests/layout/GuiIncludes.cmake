# Fails when a source file outside platform/ (and the tests and benchmarks)
# includes a Qt GUI, Widgets or PrintSupport header: everything that paints,
# holds pixels or talks to windows goes through platform/ui.
#
#   cmake -DROOT=<repository> -DQT_HEADER_DIRS=<dir>|<dir>... -P GuiIncludes.cmake
#
# QT_HEADER_DIRS are the include folders of those Qt modules; every header
# they hold (QPainter, qpainter.h, the module header) is refused, and so is
# any include spelled with the module's folder (<QtGui/QImage>).

cmake_minimum_required(VERSION 3.20)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ROOT must name the repository folder (got \"${ROOT}\")")
endif()
string(REPLACE "|" ";" dirs "${QT_HEADER_DIRS}")

set(forbidden "")
set(modules "")
foreach(dir IN LISTS dirs)
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "Qt header folder \"${dir}\" does not exist")
  endif()
  get_filename_component(module "${dir}" NAME)
  list(APPEND modules "${module}")
  file(GLOB headers LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
  list(APPEND forbidden ${headers})
endforeach()
if(NOT forbidden)
  message(FATAL_ERROR "No Qt GUI headers found to check against in \"${QT_HEADER_DIRS}\"")
endif()

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${ROOT}"
  "${ROOT}/*.h" "${ROOT}/*.hh" "${ROOT}/*.hpp" "${ROOT}/*.hxx" "${ROOT}/*.inl" "${ROOT}/*.ipp"
  "${ROOT}/*.c" "${ROOT}/*.cc" "${ROOT}/*.cpp" "${ROOT}/*.cxx" "${ROOT}/*.mm")
list(FILTER sources EXCLUDE REGEX "^(platform|tests|bench|build[^/]*|\\.[^/]*)/")

set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(bad FALSE)
    if(header IN_LIST forbidden)
      set(bad TRUE)
    else()
      foreach(module IN LISTS modules)
        if(header MATCHES "^${module}/")
          set(bad TRUE)
        endif()
      endforeach()
    endif()
    if(bad)
      list(APPEND found "${source}: #include <${header}>")
    endif()
  endforeach()
endforeach()

if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "Qt GUI headers included outside platform/ (paint and windows go through platform/ui):\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files checked, no Qt GUI header outside platform/")
