// The ini-style options file, through the system's profile-file functions.
#pragma once
#include <string>

namespace jx {

// The key's value in the section ("options" when none is given); empty when missing.
std::string ReadOption(const std::string& file, const std::string& key, const char* section = nullptr);
// Writes the key into the section ("options" when none is given); an empty value deletes the key.
// Non-zero when the system accepted the write.
int WriteOption(const std::string& file, const std::string& key, const std::string& value,
                const char* section = nullptr);

}  // namespace jx
