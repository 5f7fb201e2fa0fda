# Run by `cmake --install` before anything is installed: chooses the folder
# of the Python module for the prefix given now, and lists the folders that
# the install is about to create, so that the uninstall removes them again
# and no others.
#
# The Python module goes where Debian's python3 looks for it: under /usr
# into lib/python3/dist-packages, the layout of Debian's own packages; under
# any other prefix into lib/python3.X/dist-packages (X the minor version of
# the interpreter the module is built for), which Debian's python3 reads
# under /usr/local for what the administrator installs.
# PELORAN_PYTHON_INSTALL_DIR, relative to the prefix, overrides the choice.
if(NOT peloran_python_install_dir STREQUAL "")
  set(peloran_site "${peloran_python_install_dir}")
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(peloran_site lib/python3/dist-packages)
else()
  set(peloran_site lib/python${peloran_python_version}/dist-packages)
endif()

# PELORAN's own folders are always its own; of the others, those that do
# not exist yet (with DESTDIR, the staging folders above the prefix too).
set(peloran_own_folders "${CMAKE_INSTALL_PREFIX}/share/peloran")
if(peloran_python)
  list(APPEND peloran_folders "${peloran_site}/peloran")
  list(APPEND peloran_own_folders "${CMAKE_INSTALL_PREFIX}/${peloran_site}/peloran")
endif()
set(peloran_created_folders ${peloran_own_folders})
foreach(folder IN LISTS peloran_folders peloran_own_folders)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  while(NOT folder STREQUAL "/" AND NOT EXISTS "$ENV{DESTDIR}${folder}")
    list(APPEND peloran_created_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
