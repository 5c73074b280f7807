/*
 * Hands the bytes to ReplaceFile and turns a reported problem into a raised diagnosis for a
 * picture file, then returns false.
 */
#include "plot/picture_file.h"

#include "problems/problem_hook.h"
#include "files/replace_file.h"

namespace polyfit::plot {

bool WritePicture(const std::string& path, const std::string& bytes, const std::string& input) {
    const Problem problem = ReplaceFile(path, bytes, input);
    if (problem == Problem::None) return true;
    RaiseProblem(WriteDiagnosis(problem, path, WrittenFile::Picture));
    return false;
}

}  // namespace polyfit::plot
