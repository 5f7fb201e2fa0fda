# Run by `cmake --install` after everything is installed: writes the list
# of what this install put under the prefix into
# PREFIX/share/peloran/install_manifest.txt, without DESTDIR: every file,
# then every folder it created (ending in /, the deepest first), with the
# folders that an earlier install into the same prefix had created.
set(manifest "${CMAKE_INSTALL_PREFIX}/share/peloran/install_manifest.txt")
if(EXISTS "$ENV{DESTDIR}${manifest}")
  file(STRINGS "$ENV{DESTDIR}${manifest}" earlier REGEX "/$")
  foreach(folder IN LISTS earlier)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    list(APPEND peloran_created_folders "${folder}")
  endforeach()
endif()
list(REMOVE_DUPLICATES peloran_created_folders)
# Sorted, a folder comes before the folders inside it; reversed, after them.
list(SORT peloran_created_folders)
list(REVERSE peloran_created_folders)

string(LENGTH "$ENV{DESTDIR}" staging)
set(listed "")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES manifest)
  string(FIND "${file}" "$ENV{DESTDIR}" at)
  if(staging GREATER 0 AND at EQUAL 0)
    string(SUBSTRING "${file}" ${staging} -1 file)
  endif()
  string(APPEND listed "${file}\n")
endforeach()
foreach(folder IN LISTS peloran_created_folders)
  string(APPEND listed "${folder}/\n")
endforeach()
message(STATUS "Listing: $ENV{DESTDIR}${manifest}")
file(WRITE "$ENV{DESTDIR}${manifest}" "${listed}")
