# The Debian package, made with `cpack -G DEB` in the build folder. dpkg-shlibdeps finds the
# libraries the programs link; what they load or show at run time is named here.
set(CPACK_PACKAGE_NAME brisvane)
set(CPACK_PACKAGE_VENDOR "Brisvane")
set(CPACK_PACKAGE_CONTACT "Brisvane maintainers <maintainers@users.noreply.c-seed-b2b09072.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extract the icons of Windows programs and turn icons into bitmaps")
# Lines under 80 columns, none starting with ".", as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Brisvane takes every icon out of Windows executables and libraries
(PE32, PE32+, NE) and icon files and saves each as a single-image,
16-colour .ico file, one file or a whole folder tree at a time, and it
turns .ico files into 32 x 32, 8-bit .bmp files. The window speaks Chinese;
brisvane-cli runs the same jobs without a window and writes the same bytes.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1) # the first packaging of this version, as changelog.Debian says
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Loaded by Qt or only looked up at run time, so dpkg-shlibdeps cannot see them: the xcb platform
# plugin, Qt's Chinese translations, and the faces the window asks for in place of 宋体 and Arial.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-arphic-uming, fonts-liberation2")
# Only the feedback mail and the web site links hand over to the desktop through it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
