// The bookkeeping that the TAS diagram and the ternary diagrams share: the
// input files, the groups of --group-by and the root names of the analyses
// added, each with the number of analyses it holds; the root name, file and
// group of every analysis drawn with its specimen name while the markers
// are drawn one by one; and the points layer that draws those markers.
// Internal to engine/diagram: the diagrams keep the coordinates of their
// points, in the order added, beside it.
#ifndef PELORAN_ENGINE_DIAGRAM_POINT_TALLY_H_
#define PELORAN_ENGINE_DIAGRAM_POINT_TALLY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"

namespace diagram {

// The files, groups and root names of the analyses of one diagram.
class PointTally {
 public:
  // A root name with the number of analyses it names.
  struct Root {
    std::string name;
    bool inTASField;  // false for the high-magnesium names
    std::size_t count;
  };
  // An input file with the number of analyses read from it; a group of
  // --group-by likewise.
  struct File {
    std::string label;
    std::size_t count;
  };
  // What a drawn analysis is: indexes of roots(), files() and groups().
  struct Drawn {
    std::uint32_t root;
    std::uint32_t file;
    std::uint32_t group;
    bool open = false;  // an open marker: a name its draws hold too seldom
  };
  // One analysis as a diagram hands it over.
  struct Analysis {
    std::string_view rootName;
    bool inTASField;
    int file;   // as returned by AddFile; any other goes with the first
    int group;  // as returned by AddGroup; any other: the group of no value
  };
  // The px position of the drawn analysis of an index of drawn().
  using Position = std::function<std::pair<double, double>(std::size_t)>;

  // Adds an input file with the text its legend entry shows (any bytes)
  // and returns its index.
  int AddFile(std::string_view label);

  // Returns the index of the group of value (any bytes), adding it when it
  // is new.
  int AddGroup(std::string_view value);

  // Counts one analysis under its file, group and root name, and returns
  // their indexes.
  Drawn Count(const Analysis& analysis);

  // Records a counted analysis as drawn, keeping its specimen name while
  // keepNames holds; once it does not, the names kept are dropped, since a
  // density plot shows no single analysis.
  void Draw(const Drawn& drawn, std::string_view specimen, bool keepNames);

  // The specimen name of drawn()[point], while names are kept.
  std::string_view SpecimenOf(std::size_t point) const;

  // The root names, files and groups in the order added, and the analyses
  // drawn.
  const std::vector<Root>& roots() const { return roots_; }
  const std::vector<File>& files() const { return files_; }
  const std::vector<File>& groups() const { return groups_; }
  const std::vector<Drawn>& drawn() const { return drawn_; }

  // The indexes of roots(), the most frequent first, ties by name: the
  // order of the legend and of the palette.
  std::vector<std::uint32_t> RootsByCount() const;

  // The indexes of groups() in the order of their values: the order of
  // the legend and of the palette.
  std::vector<std::uint32_t> GroupsByValue() const;

  // The colour of group `group`: the palette in the order of the values,
  // round again past its end.
  const char* GroupColour(std::uint32_t group) const;

  // The markers of roots(), index by index (RootMarks of drawing_parts.h).
  std::vector<RootMark> Marks() const;

  // The legend entry of root name `r` (marks from Marks()): its printed
  // name and count, and the earlier names whose shape it shares or, unless
  // grouped, whose colour.
  std::string RootEntry(std::uint32_t r, const std::vector<RootMark>& marks,
                        bool grouped) const;

  // The colour of every group, by index of groups(): GroupColour of each,
  // found in one sort rather than one count per group.
  std::vector<const char*> GroupColours() const;

  // The colour ("#rrggbb") of the points of a root name (Marks), or
  // of a group's value when grouped; "" for one not added.
  std::string ColourOf(std::string_view rootNameOrValue, bool grouped) const;

  // Appends the points layer: one group per root name, the most frequent
  // first so that rarer rocks are drawn over them, whose markers have the
  // shape of the root name, the colour of their group when grouped (else
  // of the root name) and the outline of their file.  With gathered, the
  // markers of one group and file share one element, otherwise each has
  // its own.  svg is passed on to out whenever it has grown large, so that
  // a drawing of many markers is never held whole.  A point whose position
  // is NaN gets no marker.
  void WritePoints(std::ostream& out, std::string& svg, bool grouped,
                   bool gathered, const Position& at) const;

 private:
  // The drawn analyses of each root name, indexes of drawn_ by root; with
  // gathered, ordered by group and file.
  std::vector<std::vector<std::size_t>> PointsByRoot(bool gathered) const;
  // Appends the opening tag of markers of one fill and file.
  // An open marker has no fill and its outline in the colour.
  void OpenMarkers(std::string& svg, const char* fill, std::uint32_t file,
                   bool open) const;

  std::vector<Root> roots_;
  std::unordered_map<std::string, std::uint32_t> rootIndex_;
  std::vector<File> files_;
  std::vector<File> groups_;
  std::unordered_map<std::string, std::uint32_t> groupIndex_;
  std::vector<Drawn> drawn_;              // in the order drawn
  std::string specimenNames_;             // end to end, while kept
  std::vector<std::size_t> specimenEnd_;  // end of each point's name
};

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_POINT_TALLY_H_
