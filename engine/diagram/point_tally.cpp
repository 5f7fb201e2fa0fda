// The files, groups and root names of a diagram's analyses, and the
// markers of the analyses drawn.

#include "engine/diagram/point_tally.h"

#include <algorithm>
#include <cmath>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/svg_text.h"

namespace diagram {

namespace {

// The size of the text held before it is passed on to the stream, bytes.
constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

int PointTally::AddFile(std::string_view label) {
  files_.push_back({std::string(label), 0});
  return static_cast<int>(files_.size()) - 1;
}

int PointTally::AddGroup(std::string_view value) {
  auto [entry, isNew] = groupIndex_.try_emplace(
      std::string(value), static_cast<std::uint32_t>(groups_.size()));
  if (isNew) groups_.push_back({std::string(value), 0});
  return static_cast<int>(entry->second);
}

PointTally::Drawn PointTally::Count(const Analysis& analysis) {
  // An analysis from no file added goes with the first file.
  const bool known =
      analysis.file >= 0 && analysis.file < static_cast<int>(files_.size());
  if (!known && files_.empty()) AddFile("");
  const auto file = static_cast<std::uint32_t>(known ? analysis.file : 0);
  ++files_[file].count;

  // An analysis of no group added goes with the group of no value.
  const bool grouped =
      analysis.group >= 0 && analysis.group < static_cast<int>(groups_.size());
  const auto group =
      static_cast<std::uint32_t>(grouped ? analysis.group : AddGroup(""));
  ++groups_[group].count;

  std::string name(analysis.rootName);
  auto [entry, isNew] =
      rootIndex_.try_emplace(name, static_cast<std::uint32_t>(roots_.size()));
  if (isNew) roots_.push_back({name, analysis.inTASField, 0});
  ++roots_[entry->second].count;
  return {entry->second, file, group};
}

void PointTally::Draw(const Drawn& drawn, std::string_view specimen,
                      bool keepNames) {
  drawn_.push_back(drawn);
  if (keepNames) {
    specimenNames_ += specimen;
    specimenEnd_.push_back(specimenNames_.size());
  } else if (!specimenEnd_.empty()) {
    std::string().swap(specimenNames_);
    std::vector<std::size_t>().swap(specimenEnd_);
  }
}

std::string_view PointTally::SpecimenOf(std::size_t point) const {
  const std::size_t begin = point == 0 ? 0 : specimenEnd_[point - 1];
  return std::string_view(specimenNames_)
      .substr(begin, specimenEnd_[point] - begin);
}

std::vector<std::uint32_t> PointTally::RootsByCount() const {
  return ByCount(roots_);
}

std::vector<std::uint32_t> PointTally::GroupsByValue() const {
  std::vector<std::uint32_t> order(groups_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) {
              return groups_[a].label < groups_[b].label;
            });
  return order;
}

const char* PointTally::GroupColour(std::uint32_t group) const {
  // The values are distinct: the rank is the number of smaller ones.
  const auto rank = static_cast<std::size_t>(std::count_if(
      groups_.begin(), groups_.end(),
      [&](const File& other) { return other.label < groups_[group].label; }));
  return kPalette[rank % std::size(kPalette)];
}

std::vector<RootMark> PointTally::Marks() const {
  std::vector<RootKey> keys;
  keys.reserve(roots_.size());
  for (const Root& root : roots_) keys.push_back({root.name, root.inTASField});
  return RootMarks(keys);
}

std::string PointTally::RootEntry(std::uint32_t r,
                                  const std::vector<RootMark>& marks,
                                  bool grouped) const {
  const auto printed = [this](int i) {
    return roots_[i].name.empty() ? std::string("(no name)")
                                  : PrintedName(roots_[i].name);
  };
  std::string text = Counted(printed(static_cast<int>(r)), roots_[r].count);
  if (!roots_[r].inTASField) text += ", no TAS field";
  if (!grouped && marks[r].sameColourAs >= 0) {
    text += "; colour as " + printed(marks[r].sameColourAs);
  }
  if (marks[r].sameShapeAs >= 0) {
    text += "; shape as " + printed(marks[r].sameShapeAs);
  }
  return text;
}

std::vector<const char*> PointTally::GroupColours() const {
  const std::vector<std::uint32_t> order = GroupsByValue();
  std::vector<const char*> colours(order.size());
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    colours[order[rank]] = kPalette[rank % std::size(kPalette)];
  }
  return colours;
}

std::string PointTally::ColourOf(std::string_view rootNameOrValue,
                                 bool grouped) const {
  if (grouped) {
    const auto group = groupIndex_.find(std::string(rootNameOrValue));
    return group == groupIndex_.end() ? "" : GroupColour(group->second);
  }
  const auto root = rootIndex_.find(std::string(rootNameOrValue));
  if (root == rootIndex_.end()) return "";
  return Marks()[root->second].style.colour;
}

std::vector<std::vector<std::size_t>> PointTally::PointsByRoot(
    bool gathered) const {
  std::vector<std::vector<std::size_t>> byRoot(roots_.size());
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    byRoot[drawn_[i].root].push_back(i);
  }
  if (!gathered) return byRoot;
  for (std::vector<std::size_t>& points : byRoot) {
    std::stable_sort(points.begin(), points.end(),
                     [this](std::size_t a, std::size_t b) {
                       return std::pair(drawn_[a].group, drawn_[a].file) <
                              std::pair(drawn_[b].group, drawn_[b].file);
                     });
  }
  return byRoot;
}

void PointTally::OpenMarkers(std::string& svg, const char* fill,
                             std::uint32_t file, bool open) const {
  const Outline outline =
      files_.size() > 1 ? FileOutline(file) : kFileOutlines[0];
  svg += "<g";
  if (open) {
    FillAndOutline(svg, "none", {kOpenMarkerOutline, fill});
  } else {
    FillAndOutline(svg, fill, outline);
  }
}

void PointTally::WritePoints(std::ostream& out, std::string& svg, bool grouped,
                             bool gathered, const Position& at) const {
  svg += "<g id=\"points\"";
  Attr(svg, "fill-opacity", kPointOpacity);
  svg += ">\n";
  const std::vector<std::vector<std::size_t>> byRoot = PointsByRoot(gathered);
  const std::vector<const char*> groupColours =
      grouped ? GroupColours() : std::vector<const char*>();
  // Whether the markers of points[k] and points[j] share one element.
  const auto together = [&](const std::vector<std::size_t>& points,
                            std::size_t k, std::size_t j) {
    const Drawn& a = drawn_[points[k]];
    const Drawn& b = drawn_[points[j]];
    return gathered && a.group == b.group && a.file == b.file &&
           a.open == b.open;
  };
  const std::vector<RootMark> marks = Marks();
  for (std::uint32_t r : RootsByCount()) {
    const Root& root = roots_[r];
    const MarkerStyle marker = marks[r].style;
    const std::vector<std::size_t>& points = byRoot[r];
    svg += "<g class=\"root\"><title>" + XmlText(PrintedName(root.name)) +
           "</title>\n";
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Drawn& p = drawn_[points[k]];
      if (k == 0 || !together(points, k - 1, k)) {
        OpenMarkers(svg, grouped ? groupColours[p.group] : marker.colour,
                    p.file, p.open);
        svg += gathered ? ">\n" : ">";
      }
      // A point the position puts nowhere (NaN: off one panel of several)
      // has no marker there.
      const auto [x, y] = at(points[k]);
      if (!std::isnan(x) && !std::isnan(y)) {
        const std::string title = XmlText(SpecimenOf(points[k]));
        Marker(svg, marker.shape, x, y, &title);
      }
      if (k + 1 == points.size() || !together(points, k, k + 1)) {
        svg += "</g>\n";
      }
      if (svg.size() > kFlushSize) {
        out << svg;
        svg.clear();
      }
    }
    svg += "</g>\n";
  }
  svg += "</g>\n";
}

}  // namespace diagram
