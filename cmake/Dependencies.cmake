# All dependencies come from Debian packages (see scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
# Pictures are decoded by libpng and libjpeg directly (engine/render/ImageDecode).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# PNG image data is inflated by libdeflate where it is there (several times
# faster than zlib for whole pictures); without it zlib does the same work.
pkg_check_modules(LIBDEFLATE QUIET IMPORTED_TARGET libdeflate)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# The device renderer draws through GL ES 2; on this machine Mesa provides it
# (and EGL for headless contexts).
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
find_package(CURL REQUIRED)
find_package(RapidJSON QUIET)
if(NOT RapidJSON_FOUND)
  find_path(RAPIDJSON_INCLUDE_DIRS rapidjson/document.h REQUIRED)
endif()
find_package(pugixml REQUIRED)
# Tile layers of the world maps may be zlib or gzip compressed.
find_package(ZLIB REQUIRED)
# Only jni.h is needed to build libgame; the JVM library is needed by the tests
# that load libgame into a real JVM.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
endif()
if(CMAKE_CROSSCOMPILING)
  # jni.h alone builds libgame; no JVM of the target runs here, so the tests
  # that load libgame into a JVM are left to the native build.
  find_path(JNI_INCLUDE_DIR jni.h PATHS ${JAVA_HOME}/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIR} ${JNI_INCLUDE_DIR}/linux)
else()
  find_package(JNI REQUIRED COMPONENTS JVM)
endif()
if(TILEGAME_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TILEGAME_BENCH)
  find_package(benchmark REQUIRED)
endif()
