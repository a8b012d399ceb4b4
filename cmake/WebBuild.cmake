# The browser build (emscripten): the same engine and game sources with web backends in place of the
# desktop's (SDL window and input, libsndfile, FreeType), Bullet compiled from its sources, our own page.
#
# The data the game loads is baked by the native tools, exactly as a desktop build bakes it, so the web
# build takes a configured native build folder (GAME_NATIVE_BUILD_DIR) and builds its bake targets there
# before packaging: icons and portraits (into assets/ui/baked), sounds to WAV and the glyph bake.
include(FetchContent)

set(GAME_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH
    "A configured native build whose bakers make the web build's baked data")
set(GAME_WEB_OPT "-O2" CACHE STRING "Optimisation of the web build (compile and link)")

# emscripten's JS optimizer runs under node at link time and needs Debian's acorn.
set(GAME_NODE_PATH "/usr/share/nodejs" CACHE PATH "Folder of node modules holding acorn")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${GAME_NODE_PATH})

# Bullet: the release Debian ships natively, fetched at its commit; an offline machine points the
# fetch at a local export of the same sources.
if(NOT FETCHCONTENT_SOURCE_DIR_BULLET)
  foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/third_party/bullet3-3.24
                    ${CMAKE_SOURCE_DIR}/../../shared/third_party/bullet3-3.24)
    if(EXISTS ${candidate}/src/btLinearMathAll.cpp)
      get_filename_component(candidate ${candidate} ABSOLUTE)
      set(FETCHCONTENT_SOURCE_DIR_BULLET ${candidate} CACHE PATH "Local Bullet 3.24 sources")
      break()
    endif()
  endforeach()
endif()
FetchContent_Declare(bullet
  GIT_REPOSITORY https://github.com/bulletphysics/bullet3.git
  GIT_TAG 7dee3436e747958e7088dfdcea0e4ae031ce619e
  GIT_SHALLOW FALSE)
FetchContent_GetProperties(bullet)
if(NOT bullet_POPULATED)
  FetchContent_Populate(bullet)
endif()
# Only the three libraries the physics module wraps, each through its one-file "All" source.
add_library(bullet STATIC
  ${bullet_SOURCE_DIR}/src/btLinearMathAll.cpp
  ${bullet_SOURCE_DIR}/src/btBulletCollisionAll.cpp
  ${bullet_SOURCE_DIR}/src/btBulletDynamicsAll.cpp)
target_include_directories(bullet SYSTEM PUBLIC ${bullet_SOURCE_DIR}/src)
target_compile_options(bullet PRIVATE ${GAME_WEB_OPT} -w)

# Header-only libraries come from the host's Debian packages: the same versions the desktop uses.
# Only their folders are linked into one include folder: /usr/include itself holds the host's C library.
set(web_host_includes ${CMAKE_BINARY_DIR}/host-include /usr/include/stb)
foreach(lib nlohmann glm)
  if(NOT EXISTS ${CMAKE_BINARY_DIR}/host-include/${lib})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-include)
    file(CREATE_LINK /usr/include/${lib} ${CMAKE_BINARY_DIR}/host-include/${lib} SYMBOLIC)
  endif()
endforeach()
set(web_flags ${GAME_WEB_OPT} -Wall -Wextra -Wno-unused-parameter
    # The coroutine header of this libc++ is the experimental one; the shim keeps one spelling in the code.
    -Wno-deprecated-experimental-coroutine
    # clang's own check, which the desktop's compiler does not make, on a field the bot keeps for later.
    -Wno-unused-private-field
    # Routines hand over to each other by symmetric transfer, a guaranteed tail call.
    -mtail-call
    -include ${CMAKE_SOURCE_DIR}/src/platform/core/web/StdCompat.h)

# Desktop backends the web replaces (each replacement lives in a web/ folder beside it).
set(web_replaced
  platform/app/SdlApp.cpp platform/app/GameRunner.cpp
  platform/device/DesktopVibrator.cpp
  platform/audio/WavFile.cpp
  platform/ui/Font.cpp)
file(GLOB_RECURSE web_srcs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/game/*.cpp ${CMAKE_SOURCE_DIR}/src/profile/*.cpp ${CMAKE_SOURCE_DIR}/src/world/*.cpp
  ${CMAKE_SOURCE_DIR}/src/rooms/*.cpp ${CMAKE_SOURCE_DIR}/src/player/*.cpp ${CMAKE_SOURCE_DIR}/src/enemies/*.cpp
  ${CMAKE_SOURCE_DIR}/src/rewards/*.cpp ${CMAKE_SOURCE_DIR}/src/ui/*.cpp ${CMAKE_SOURCE_DIR}/src/presentation/*.cpp
  ${CMAKE_SOURCE_DIR}/src/bot/*.cpp)
foreach(r IN LISTS web_replaced)
  list(REMOVE_ITEM web_srcs ${CMAKE_SOURCE_DIR}/src/${r})
endforeach()

# The engine and game as one library of objects: linked whole, so nothing registered at start-up is dropped.
add_library(gameweb OBJECT ${web_srcs})
target_include_directories(gameweb PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(gameweb SYSTEM PUBLIC ${bullet_SOURCE_DIR}/src)
target_include_directories(gameweb SYSTEM AFTER PUBLIC ${web_host_includes})
target_compile_options(gameweb PRIVATE ${web_flags})
# The packaged data's folders, as the desktop build's defines name them for its own tree.
target_compile_definitions(gameweb PRIVATE GAME_SOURCE_DIR="/game" GAME_BAKED_SOUNDS_DIR="/game/baked"
                           GAME_BAKED_FONTS_DIR="/game/baked")

set(web_exports _main,_malloc,_free)
add_executable(game ${CMAKE_SOURCE_DIR}/src/main.cpp $<TARGET_OBJECTS:gameweb>)
target_include_directories(game PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(game PRIVATE ${web_flags})
target_link_libraries(game PRIVATE bullet)
target_link_options(game PRIVATE ${GAME_WEB_OPT} -mtail-call
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
  -sEXPORTED_FUNCTIONS=${web_exports}
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall
  -sMODULARIZE=0 -sENVIRONMENT=web -sINVOKE_RUN=1
  -sDISABLE_EXCEPTION_CATCHING=0
  --pre-js ${CMAKE_SOURCE_DIR}/src/platform/app/web/Boot.js)
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/app/web/Boot.js)
set_target_properties(game PROPERTIES SUFFIX ".js")

# ---- data: the native bakers, then emscripten's file packager -------------------------------------------
set(web_data ${CMAKE_BINARY_DIR}/data)
set(default_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
add_custom_target(web_bakes
  COMMAND ${CMAKE_COMMAND} --build ${GAME_NATIVE_BUILD_DIR} --target bake_assets bake_sounds bake_fonts tool_webfont
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${GAME_NATIVE_BUILD_DIR}/tool_webfont
          ${default_font} ${GAME_NATIVE_BUILD_DIR}/baked/fonts/DejaVuSans-Bold.metrics
  COMMENT "Baking the game's data with the native build in ${GAME_NATIVE_BUILD_DIR}"
  USES_TERMINAL VERBATIM)
set(web_package ${CMAKE_BINARY_DIR}/game.data)
add_custom_target(web_data ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_data}/baked/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${web_data}/assets
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${GAME_NATIVE_BUILD_DIR}/baked/sounds ${web_data}/baked/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${GAME_NATIVE_BUILD_DIR}/baked/fonts/DejaVuSans-Bold.sdf
          ${GAME_NATIVE_BUILD_DIR}/baked/fonts/DejaVuSans-Bold.metrics ${web_data}/baked/fonts/
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${GAME_NODE_PATH} python3 /usr/share/emscripten/tools/file_packager.py
          ${web_package} --preload ${web_data}@/game --js-output=${CMAKE_BINARY_DIR}/game.data.js
          --no-node
  BYPRODUCTS ${web_package} ${CMAKE_BINARY_DIR}/game.data.js
  COMMENT "Packaging the game's data"
  VERBATIM)
add_dependencies(web_data web_bakes)

# The page and what a phone needs to install it, copied beside the program.
file(GLOB web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page} ${CMAKE_BINARY_DIR}/
  DEPENDS ${web_page}
  COMMENT "Copying the page"
  VERBATIM)
