"""Builds the Python module peloran: the package in python/peloran and its
extension peloran._engine, compiled from the module's C++ sources in python/
and the engine's (the engine, its importer and its diagram, whatever files
they are split into), with the compile options of the program's own build:
above all -ffp-contract=off, without which fused multiply-adds change the
rounded norms and with them rock names.  The program itself is built by
CMake; this file serves pip alone."""

import glob
import pathlib
import re
import subprocess

import pybind11
from setuptools import Extension, setup


def sources():
    """The C++ sources, relative to the repository's root."""
    module = sorted(glob.glob("python/*.cpp"))
    engine = []
    for folder in ("engine", "engine/import", "engine/diagram",
                   "engine/parallel", "engine/schemes", "engine/ternary",
                   "engine/traces", "engine/uncertainty"):
        engine += sorted(glob.glob(f"{folder}/*.cpp"))
    return module + engine


def program_version():
    """The program's version, where the build says it: the project line of
    CMakeLists.txt."""
    project = pathlib.Path(__file__).with_name("CMakeLists.txt").read_text()
    return re.search(r"project\(peloran VERSION ([0-9.]+)", project)[1]


def pkg_config(option):
    """The flags of librsvg and cairo, which render the diagram as PNG or
    PDF, as pkg-config gives them."""
    return subprocess.run(["pkg-config", option, "librsvg-2.0", "cairo-pdf"],
                          check=True, capture_output=True,
                          text=True).stdout.split()


extension = Extension(
    "peloran._engine",
    sources(),
    include_dirs=[".", pybind11.get_include()]
    + [flag[2:] for flag in pkg_config("--cflags-only-I")],
    libraries=[flag[2:] for flag in pkg_config("--libs-only-l")],
    language="c++",
    define_macros=[("PELORAN_VERSION", f'"{program_version()}"')],
    # The module's symbols stay its own, as pybind11 asks.
    extra_compile_args=["-std=c++20", "-fvisibility=hidden", "-Wall",
                        "-Wextra", "-Wpedantic", "-ffp-contract=off",
                        "-pthread"],
    # The naming threads.
    extra_link_args=["-pthread"],
)

setup(
    # The one version of the project, the program's.
    version=program_version(),
    packages=["peloran"],
    package_dir={"peloran": "python/peloran"},
    ext_modules=[extension],
    # Away from build/, which is CMake's.
    options={"build": {"build_base": "build-pip"}},
)
