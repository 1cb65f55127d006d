# The browser build, configured with `emcmake cmake` (./dev web): the game on
# the web back end as floxar.js and floxar.wasm, beside the page floxar.html.
# The scripted runner and its PNG writer stay out (no libpng here), and so
# does the desktop back end.
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  src/platform/*.cpp src/rules/*.cpp src/draw/*.cpp src/sound/*.cpp src/shell/*.cpp src/res/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "src/platform/backend/sdl/|/png_file\\.cpp$|/script_runner\\.cpp$")
add_executable(floxar src/web_main.cpp ${WEB_SOURCES})
target_include_directories(floxar PRIVATE src)
# Optimised for size: the page's program is downloaded before anything
# shows, and the game asks little of the processor.
target_compile_options(floxar PRIVATE -Oz)
set(FLOXAR_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/backend/web)
# ASYNCIFY instruments every function that may be on the stack while the
# program waits, and any indirect call might lead there. These never are,
# though they make indirect calls: the C++ and C libraries (allocation,
# std::function, streams, formatting), the drawing layer and the parts of
# the window system that only call the back end's clock, cursor or sound.
# A name here that the program does not have is only warned about; a name
# is matched with its parameters, which the list may not spell out.
set(FLOXAR_NEVER_WAITS
  "std::*" "gdi::*" "__cxxabiv1::*" "__dynamic_cast" "__cxx_global_array_dtor*" "operator*"
  "__fwritex" "__vfprintf_internal" "printf_core" "pop_arg" "__fseeko_unlocked" "fflush" "fclose"
  "__toread" "fread" "__ftello_unlocked" "__shgetc" "fwrite" "snprintf" "vsnprintf" "sscanf" "vsscanf"
  "scanexp" "out" "pad" "__stdio_write"
  "CreatePen*" "CreateSolidBrush*" "CreateRectRgn*" "CreateCompatibleBitmap*" "DeleteObject*"
  "CreateDialogFont*" "DestroyCursor*" "SetCursor*" "GetSystemMetrics*"
  "PostMessage*" "SetTimer*" "OpenSound*" "CloseSound*" "SetVoiceNote*" "StopSound*"
  "WritePrivateProfileString*" "SaveHighScores*")
list(JOIN FLOXAR_NEVER_WAITS "\",\"" FLOXAR_NEVER_WAITS)
target_link_options(floxar PRIVATE -Oz
  # A blocking wait gives the thread back to the browser until input or a timer.
  -sASYNCIFY -sASYNCIFY_IMPORTS=[floxar_wait] -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=[\"${FLOXAR_NEVER_WAITS}\"]"
  # A name below 0x10000 is an integer atom or resource number (MAKEINTATOM):
  # no string, stack or heap may sit there, as none does on the desktop.
  -sGLOBAL_BASE=65536
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # A function with one caller is inlined only where it is small: otherwise
  # main, the message loop and the main window's procedure take in everything
  # they start once, and the browser compiles all of that again, optimised,
  # as soon as they run hot (each wait comes back through them).
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=100
  "SHELL:--js-library ${FLOXAR_WEB_DIR}/web_library.js"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/src/res/devizov.hlp@/devizov.hlp")
set_property(TARGET floxar APPEND PROPERTY LINK_DEPENDS ${FLOXAR_WEB_DIR}/web_library.js ${CMAKE_SOURCE_DIR}/src/res/devizov.hlp)
# The page, its manifest and icons (icon 201 drawn at 192 and 512 by
# floxar-icon_png; the normal build's web_icons test keeps them so), and
# the service worker, whose cache is named after this build's files.
foreach(file floxar.html manifest.webmanifest icon-192.png icon-512.png)
  configure_file(${FLOXAR_WEB_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
add_custom_target(floxar_worker ALL
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${CMAKE_BINARY_DIR} -DWORKER=${FLOXAR_WEB_DIR}/floxar-worker.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
  DEPENDS floxar
  VERBATIM)
