#pragma once
// Messages about files that the core hands to the user: the file's path and
// what went wrong, in the interface language.
//
//   korvel::set_message_language(korvel::Language::English);   // the front end, when the language changes
//   std::string m = korvel::file_error_text("/data/p.json", ENOSPC);
//   // "/data/p.json: No space left on device"
//
// Writers that fail on a system call throw FileWriteError with its error
// code; replace_file turns it into such a message for the file it writes.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "model/language.h"

namespace korvel {

// The language of the messages below (English until a front end sets it;
// the English reasons are the system's own texts).
void set_message_language(Language lang);
Language message_language();

// What the system error `code` (an errno value) means for a file, without
// the path: "на диске не хватает места".
std::string file_error_reason(int code);
// "{path}: {reason}".
std::string file_error_text(const std::filesystem::path& path, int code);
// "{path}: {problem}", for a text of ours.
std::string file_problem_text(const std::filesystem::path& path, const Tr3& problem);
// `text` in the message language.
std::string message_text(const Tr3& text);

// A write of a file failed with the system error `code`.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// Throws FileWriteError with `code` (EIO when it is 0).
[[noreturn]] void throw_write_error(int code);

}  // namespace korvel
