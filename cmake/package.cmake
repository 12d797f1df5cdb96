# The Debian package (CPack's DEB generator): `cpack -G DEB` in the build folder, or `make deb`,
# writes zarnekto_VERSION_ARCH.deb with everything `cmake --install` puts under /usr. Its
# dependencies are those dpkg-shlibdeps finds in the binaries, plus the glyphs the simulated
# board draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarnekto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measure the centre of register marks in grey images")
set(CPACK_PACKAGE_DESCRIPTION
    "The measurement application of an image-processing board on a simulated board: the centre \
of a register mark to 1/16 pixel, as a program (zarnekto), a C++ library (libzarnekto) and a \
Python module (zarnekto).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZARNEKTO developers <zarnekto@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)

# The package holding a shared library, by its file name ("libtiff6" for "libtiff.so.6").
function(package_of soname out)
  execute_process(COMMAND dpkg -S ${soname} OUTPUT_VARIABLE owner ERROR_QUIET)
  string(REGEX MATCH "^[^:]+" owner "${owner}")
  if(NOT owner)
    message(FATAL_ERROR "no Debian package holds ${soname}")
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# The libraries opened on first use (media/lazy_library.cpp, media/sdl_library.cpp) are not seen
# by dpkg-shlibdeps: libpng, libjpeg, libtiff and libnetpbm read the image files and libxxhash
# gives their fingerprints, needs; FFmpeg's (videos and cameras), Cairo (overlays and plots), SDL2
# (the window) and Aravis (GenICam cameras) serve one option each.
string(REGEX MATCH "^[0-9]+" avutil ${FFMPEG_libavutil_VERSION})
string(REGEX MATCH "^[0-9]+" avcodec ${FFMPEG_libavcodec_VERSION})
string(REGEX MATCH "^[0-9]+" avformat ${FFMPEG_libavformat_VERSION})
string(REGEX MATCH "^[0-9]+" avdevice ${FFMPEG_libavdevice_VERSION})
string(REGEX MATCH "^[0-9]+" swscale ${FFMPEG_libswscale_VERSION})
get_filename_component(aravis ${ARAVIS_INCLUDE_DIR} NAME)  # aravis-0.8
set(depends unifont)
foreach(soname libpng16.so.16 libjpeg.so.62 libtiff.so.6 libnetpbm.so.11 libxxhash.so.0)
  package_of(${soname} package)
  list(APPEND depends ${package})
endforeach()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(recommends)
foreach(soname libavutil.so.${avutil} libavcodec.so.${avcodec} libavformat.so.${avformat}
               libavdevice.so.${avdevice} libswscale.so.${swscale} libcairo.so.2 libSDL2-2.0.so.0 lib${aravis}.so.0)
  package_of(${soname} package)
  list(APPEND recommends ${package})
endforeach()
# The Python module is Debian's Python's, with numpy for its arrays.
set(python ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
list(APPEND recommends "python3 (>= ${python})" "python3 (<< ${python}.99)" python3-numpy)
list(JOIN recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
include(CPack)
