# The browser build (emcmake; tools/web/build.sh runs it): the libraries come from the prefixes that
# the script built from Debian's sources, under the same target names as the native build's
# pkg-config lookups, so the rest of CMakeLists.txt is shared.

foreach(dep SDL2 SDL2_MIXER IMGUI BULLET RE2 ZLIB)
  set(QUORVEL_WEB_${dep} "" CACHE PATH "Install prefix of the web build of ${dep} (tools/web/build.sh)")
  if(NOT IS_DIRECTORY "${QUORVEL_WEB_${dep}}")
    message(FATAL_ERROR "QUORVEL_WEB_${dep} names no folder: build for the web with `make web`")
  endif()
endforeach()
set(QUORVEL_WEB_OUTPUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder of the page, its script, wasm and data")

# Under emscripten no host folder may be searched: header-only libraries are copied alone.
set(QUORVEL_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(COPY /usr/include/nlohmann DESTINATION ${QUORVEL_WEB_INCLUDE})

function(quorvel_web_library name includes libraries)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

quorvel_web_library(nlohmann_json::nlohmann_json "${QUORVEL_WEB_INCLUDE}" "")
quorvel_web_library(Threads::Threads "" "")
quorvel_web_library(PkgConfig::BULLET "${QUORVEL_WEB_BULLET}/include/bullet"
                    "${QUORVEL_WEB_BULLET}/lib/libBulletCollision.a;${QUORVEL_WEB_BULLET}/lib/libLinearMath.a")
quorvel_web_library(PkgConfig::RE2 "${QUORVEL_WEB_RE2}/include" "${QUORVEL_WEB_RE2}/lib/libre2.a")
quorvel_web_library(ZLIB::ZLIB "${QUORVEL_WEB_ZLIB}/include" "${QUORVEL_WEB_ZLIB}/lib/libz.a")
quorvel_web_library(PkgConfig::SDL2 "${QUORVEL_WEB_SDL2}/include/SDL2" "${QUORVEL_WEB_SDL2}/lib/libSDL2.a")
quorvel_web_library(PkgConfig::SDL2_MIXER "${QUORVEL_WEB_SDL2_MIXER}/include/SDL2"
                    "${QUORVEL_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a")
quorvel_web_library(PkgConfig::IMGUI "${QUORVEL_WEB_IMGUI}/include/imgui" "${QUORVEL_WEB_IMGUI}/lib/libimgui.a")
# OpenGL ES 3.0 comes with emscripten (WebGL 2): no loader.
quorvel_web_library(PkgConfig::EPOXY "" "")

# Exceptions: nlohmann/json reports through them. libc++ 13's coroutines are
# <experimental/coroutine>, which clang 14 takes with a warning. No tail calls (see Compat.h).
set(QUORVEL_WEB_EXCEPTIONS "wasm" CACHE STRING "Exception model of the browser build: wasm or js")
if(QUORVEL_WEB_EXCEPTIONS STREQUAL "wasm")
  add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
  add_link_options(-fwasm-exceptions)
else()
  add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
  add_link_options(-fexceptions)
endif()

# The page: index.html and its script beside quorvel.js, quorvel.wasm and quorvel.data (the assets,
# with the UI fonts cut down to the glyphs the game draws).
function(quorvel_web_app target)
  set(web ${CMAKE_SOURCE_DIR}/tools/web)
  set(fonts ${CMAKE_BINARY_DIR}/web-fonts)
  find_program(PYFTSUBSET pyftsubset REQUIRED)
  set(font_files)
  foreach(font DejaVuSans DejaVuSans-Bold)
    add_custom_command(
      OUTPUT ${fonts}/${font}.ttf
      COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts}
      COMMAND ${PYFTSUBSET} /usr/share/fonts/truetype/dejavu/${font}.ttf
              --unicodes-file=${web}/glyphs.txt --output-file=${fonts}/${font}.ttf
              --layout-features= --no-hinting --desubroutinize --drop-tables+=FFTM,GDEF,GPOS,GSUB
      DEPENDS ${web}/glyphs.txt
      COMMENT "Cutting ${font} down to the game's glyphs")
    list(APPEND font_files ${fonts}/${font}.ttf)
  endforeach()
  add_custom_target(quorvel_web_fonts DEPENDS ${font_files})
  add_dependencies(${target} quorvel_web_fonts)

  set(library_funcs ${CMAKE_BINARY_DIR}/library-funcs.json)
  file(WRITE ${library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${QUORVEL_WEB_OUTPUT}
                        LINK_DEPENDS "${web}/pre.js;${web}/minify.mjs;${web}/index.html;${web}/sw.js;${web}/manifest.webmanifest;${asset_files};${font_files}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    # Rounds of binaryen's size passes over the optimised module until they gain nothing more.
    -sBINARYEN_EXTRA_PASSES=-Oz,--converge
    # emscripten's small allocator: the page has one thread, and dlmalloc's extra speed on many
    # small blocks is not worth its size here.
    -sMALLOC=emmalloc
    # Nothing reads glGetError: no call needs to keep track of errors for it.
    -sGL_TRACK_ERRORS=0
    # The renderer uses WebGL 2's core only: enabling every extension the browser offers (thirty
    # calls into the GPU process) cost the start some 20 ms.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','callMain','ccall','UTF8ToString']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_quorvel_state','_quorvel_run_script','_quorvel_script_status','_quorvel_screen_point','_quorvel_save','_quorvel_type_text','_quorvel_press_key','_quorvel_text_field_at','_malloc','_free']"
    # SDL2's audio, built from source rather than taken from emscripten's ports, calls these (a
    # file, as a $ does not pass through the generated build rules unharmed).
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}@/assets/Quorvel/Fonts")
  # The page, its manifest and icons, then the service worker that keeps all of them for offline
  # play, versioned by their contents.
  set(page_files index.html manifest.webmanifest icon-192.png icon-512.png apple-touch-icon.png favicon.png)
  set(page_copies)
  foreach(file ${page_files})
    list(APPEND page_copies COMMAND ${CMAKE_COMMAND} -E copy ${web}/${file} ${QUORVEL_WEB_OUTPUT}/${file})
  endforeach()
  find_program(QUORVEL_NODE node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${QUORVEL_NODE} ${web}/minify.mjs
            ${QUORVEL_WEB_OUTPUT}/quorvel.js
    ${page_copies}
    COMMAND ${CMAKE_COMMAND} -DSITE=${QUORVEL_WEB_OUTPUT} -DTEMPLATE=${web}/sw.js -P ${web}/ServiceWorker.cmake
    VERBATIM)
endfunction()
