// The module's functions of the trace elements: the elements and the
// reference compositions with their sources, the immobile-element names and
// the ratios of a normalised pattern, over NumPy arrays.
#ifndef PELORAN_PYTHON_TRACE_BINDINGS_H_
#define PELORAN_PYTHON_TRACE_BINDINGS_H_

#include <pybind11/pybind11.h>

#include <vector>

namespace peloran_python {

// Adds trace_elements, normalisers, immobile_names and pattern_ratios to
// the module.
void AddTraceBindings(pybind11::module_& m);

// The trace values of a file read, as the read_file dictionary's "traces":
// a (values, labels) pair, as its other columns of texts: values elements
// x rows, labels "Nb_ppm" ....
pybind11::tuple TraceColumnsOf(const std::vector<int>& elements,
                               const std::vector<double>& traces,
                               std::size_t rows);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_TRACE_BINDINGS_H_
