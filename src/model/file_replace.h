#pragma once
// Replacing a file without ever leaving a half-written one behind.
//
//   std::string error = korvel::replace_file(path, [&](std::FILE* f) { write_everything(f); });
//   if (!error.empty()) report(error);
//
// The text goes to a new hidden temporary file in the target's folder, which
// is renamed over the target only once it is complete, so a failure at any
// point (a full disk, an exception from `produce`) leaves the previous file
// as it was and removes the temporary one. A link is followed (the file it
// points at is replaced) and a replaced file keeps its permissions.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace korvel {

// Returns an empty string on success, else the error text. An exception
// thrown by `produce` fails the write with its message.
std::string replace_file(const std::filesystem::path& path, const std::function<void(std::FILE*)>& produce);

// The same with the text produced into a stream.
std::string replace_file_from_stream(const std::filesystem::path& path,
                                     const std::function<void(std::ostream&)>& produce);

}  // namespace korvel
