# Fails when a source of the core libraries includes a header of a widget library: a
# Qt module above Core, or a widgets part of this program. Run by the build with
# SOURCES (the files, a list), QT_CORE_INCLUDE (Qt Core's own include folder) and
# STAMP (the file touched when every source passes).
set(failures)
foreach(source ${SOURCES})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    set(widget FALSE)
    if(header MATCHES "^(QtGui|QtWidgets|QtPrintSupport|QtCharts|QtOpenGL|QtOpenGLWidgets|QtTest)/"
       OR header MATCHES "(^|/)widgets/")
      set(widget TRUE)
    elseif(header MATCHES "^Q[A-Za-z0-9]+$" AND NOT EXISTS "${QT_CORE_INCLUDE}/${header}")
      # A Qt class header named without its module: Qt Core's own stand in Qt Core's
      # folder, and any other is of a module above it.
      set(widget TRUE)
    endif()
    if(widget)
      list(APPEND failures "${source}: #include ${header}")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The core libraries link Qt Core only, and these include widget headers:\n  ${text}")
endif()
file(TOUCH ${STAMP})
