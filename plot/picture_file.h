#pragma once

// Writing a picture file the user named, with the refusals of the report:
// replaced in one step, never over the observations.

#include <string>

namespace polyfit::plot {

// Replaces `path` by `bytes`, refusing the file `input` names. On failure it
// raises the cause through RaiseProblem and returns false.
bool WritePicture(const std::string& path, const std::string& bytes, const std::string& input);

}  // namespace polyfit::plot
