#pragma once

// Fits made the way the windows make them, from an observation file's text,
// for the tests and benchmarks of the picture.

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/adjustment.h"
#include "engine/fit_state.h"
#include "plot/snapshot.h"
#include "tests/support/test_support.h"

namespace polyfit::testing {

// Runs the fit of `terms` over `fileText` in a fresh fit state; nothing when
// the run was refused.
inline std::optional<plot::FitSnapshot> FitOf(const std::string& fileText,
                                              std::initializer_list<int> terms,
                                              const std::string& name = "data.txt") {
    TempDir folder;
    FitState state;
    ResetOnLoad(state);
    SelectTerms(state, terms);
    state.InputPath = folder.Write(name, fileText);
    state.FileChosen(kInputFlag) = true;
    std::int16_t u = CountSelectedTerms(state);
    MessageRecorder messages;
    if (!RunAdjustment(state, u).ok()) return std::nullopt;
    return plot::TakeSnapshot(state);
}

// A ball thrown upwards: seven heights, a parabola; and a plane
// in two variables.
inline constexpr const char* kParabola =
    "\"Βολή σφαίρας\"\n1\n0, 1.02\n0.5, 2.31\n1, 3.08\n1.5, 3.37\n2, 3.11\n2.5, 2.42\n3, 1.18\n"
    "999, 0\n";
inline constexpr const char* kPlane =
    "\"Επίπεδο\"\n2\n0, 0, 1.1\n1, 0, 2.9\n0, 1, 0.1\n1, 1, 2.2\n2, 1, 3.8\n1, 2, 1.0\n"
    "999, 0, 0\n";

// n one-variable observations of a cubic with a wobble: the largest file a
// fit reads when n is 32,766.
inline std::string CubicFile(int n) {
    std::string text = "\"Κυβική με θόρυβο\"\n1\n";
    for (int i = 0; i < n; ++i) {
        const double x = -3.0 + 6.0 * i / (n > 1 ? n - 1 : 1);
        const double dx = 0.5 * x * x * x - x + 2 + 0.3 * std::sin(17.0 * i);
        text += std::to_string(x) + ", " + std::to_string(dx) + "\n";
    }
    return text + "999, 0\n";
}

}  // namespace polyfit::testing
