// The vertices of the immobile-element fields (sources: immobile_fields.h).

#include "engine/traces/immobile_fields.h"

#include <array>

namespace peloran_traces {
namespace {

// Pearce (1996), fig. 6.  The frame of the figure: Nb/Y 0.01 to 50, Zr/Ti
// 0.001 to 2.  The lower boundary (basic | intermediate) runs through
// (0.01, 0.0076), (0.67, 0.024), (2.81, 0.0355), (50, 0.0781); the upper
// (intermediate | evolved) through (0.01, 0.026), (0.67, 0.082), (2.81,
// 0.12), (50, 0.2663); the alkali-rhyolite wedge has its apex at (0.67,
// 0.2) and meets the top of the frame at Nb/Y 0.065 and 5.52, and the
// ultra-alkaline boundary at (2.81, 0.99).
constexpr RatioPoint kBasalt[] = {
    {0.01, 0.001}, {0.67, 0.001}, {0.67, 0.024}, {0.01, 0.0076}};
constexpr RatioPoint kAlkaliBasalt[] = {
    {0.67, 0.001}, {2.81, 0.001}, {2.81, 0.0355}, {0.67, 0.024}};
constexpr RatioPoint kFoidite[] = {
    {2.81, 0.001}, {50, 0.001}, {50, 0.0781}, {2.81, 0.0355}};
constexpr RatioPoint kAndesite[] = {
    {0.01, 0.0076}, {0.67, 0.024}, {0.67, 0.082}, {0.01, 0.026}};
constexpr RatioPoint kTrachyandesite[] = {
    {0.67, 0.024}, {2.81, 0.0355}, {2.81, 0.12}, {0.67, 0.082}};
constexpr RatioPoint kTephriphonolite[] = {
    {2.81, 0.0355}, {50, 0.0781}, {50, 0.2663}, {2.81, 0.12}};
constexpr RatioPoint kRhyoliteDacite[] = {
    {0.01, 0.026}, {0.67, 0.082}, {0.67, 0.2}, {0.065, 2}, {0.01, 2}};
constexpr RatioPoint kTrachyte[] = {
    {0.67, 0.082}, {2.81, 0.12}, {2.81, 0.99}, {0.67, 0.2}};
constexpr RatioPoint kPhonolite[] = {
    {2.81, 0.12}, {50, 0.2663}, {50, 2}, {5.52, 2}, {2.81, 0.99}};
constexpr RatioPoint kAlkaliRhyolite[] = {
    {0.065, 2}, {0.67, 0.2}, {2.81, 0.99}, {5.52, 2}};

constexpr std::array<RatioField, 10> kPearce1996 = {{
    {"Alkali rhyolite", kAlkaliRhyolite},
    {"Rhyolite/dacite", kRhyoliteDacite},
    {"Trachyte", kTrachyte},
    {"Phonolite", kPhonolite},
    {"Andesite/basaltic andesite", kAndesite},
    {"Trachyandesite", kTrachyandesite},
    {"Tephriphonolite", kTephriphonolite},
    {"Basalt", kBasalt},
    {"Alkali basalt", kAlkaliBasalt},
    {"Foidite", kFoidite},
}};

// Winchester and Floyd (1977), fig. 6.  The frame: Nb/Y 0.01 to 10,
// Zr/TiO2 0.001 to 5.
constexpr RatioPoint kWfTrachyandesite[] = {
    {2.9, 0.015},  {5.5, 0.04},   {1.2, 0.092}, {0.94, 0.13},
    {0.65, 0.085}, {0.65, 0.019}, {1.4, 0.025}};
constexpr RatioPoint kWfAlkaliBasalt[] = {
    {0.65, 0.0016}, {2.9, 0.004}, {2.9, 0.015}, {1.4, 0.025}, {0.65, 0.019}};
constexpr RatioPoint kWfBasanite[] = {
    {2.9, 0.004}, {10, 0.04}, {5.5, 0.04}, {2.9, 0.015}};
constexpr RatioPoint kWfTrachyte[] = {{10, 0.04}, {10, 0.14},   {6, 0.19},
                                      {4, 0.27},  {2.8, 0.35},  {2.1, 0.58},
                                      {1.9, 1.4}, {1.2, 0.094}, {5.5, 0.04}};
constexpr RatioPoint kWfPhonolite[] = {{10, 0.14},  {1.6, 5},    {1.9, 1.4},
                                       {2.1, 0.58}, {2.8, 0.35}, {4, 0.27},
                                       {6, 0.19}};
constexpr RatioPoint kWfComendite[] = {
    {1.2, 0.094}, {1.9, 1.4}, {1.6, 5}, {0.33, 0.72}, {0.94, 0.13}};
constexpr RatioPoint kWfRhyolite[] = {
    {0.65, 0.085}, {0.94, 0.13}, {0.33, 0.72}, {0.19, 0.12}};
constexpr RatioPoint kWfRhyodacite[] = {{0.65, 0.027}, {0.65, 0.085},
                                        {0.19, 0.12},  {0.022, 0.06},
                                        {0.34, 0.025}, {0.36, 0.025}};
constexpr RatioPoint kWfAndesite[] = {
    {0.48, 0.014}, {0.65, 0.019}, {0.65, 0.027}, {0.36, 0.025},
    {0.34, 0.025}, {0.022, 0.06}, {0.058, 0.012}};
constexpr RatioPoint kWfAndesiteBasalt[] = {
    {0.21, 0.0055}, {0.48, 0.014}, {0.058, 0.012}, {0.027, 0.0047}};
constexpr RatioPoint kWfSubalkalineBasalt[] = {{0.65, 0.0016},
                                               {0.65, 0.019},
                                               {0.48, 0.014},
                                               {0.21, 0.0055},
                                               {0.027, 0.0047}};

constexpr std::array<RatioField, 11> kWinchesterFloyd = {{
    {"Comendite/pantellerite", kWfComendite},
    {"Rhyolite", kWfRhyolite},
    {"Rhyodacite/dacite", kWfRhyodacite},
    {"Trachyte", kWfTrachyte},
    {"Phonolite", kWfPhonolite},
    {"Andesite", kWfAndesite},
    {"Trachyandesite", kWfTrachyandesite},
    {"Andesite/basalt", kWfAndesiteBasalt},
    {"Subalkaline basalt", kWfSubalkalineBasalt},
    {"Alkali basalt", kWfAlkaliBasalt},
    {"Basanite/nephelinite", kWfBasanite},
}};

}  // namespace

std::span<const RatioField> Pearce1996Fields() { return kPearce1996; }

std::span<const RatioField> WinchesterFloydFields() { return kWinchesterFloyd; }

}  // namespace peloran_traces
