# The Debian packages the suite calls. Each becomes an imported target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(Boost REQUIRED)
find_package(Eigen3 REQUIRED NO_MODULE)
find_package(meshoptimizer REQUIRED)
# Header-only; its target brings GMP and MPFR for the exact predicates.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)

pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(GLUT REQUIRED IMPORTED_TARGET glut)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)
# The companion's SVG and EPS drawings.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FLANN REQUIRED IMPORTED_TARGET flann)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# The companion's compound-file documents.
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Under wx: the anti-aliased renderer's mesh patterns and the popups' input shapes.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The STL reader's benchmark reads the same file through admesh beside ours.
pkg_check_modules(ADMESH IMPORTED_TARGET libadmesh)
# zarn's STL benchmark reads the same file through assimp beside its reader.
pkg_check_modules(ASSIMP IMPORTED_TARGET assimp)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl aui ribbon adv html core base)
add_library(tess_wx INTERFACE)
target_include_directories(tess_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tess_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tess_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tess_wx INTERFACE ${wxWidgets_LIBRARIES})
