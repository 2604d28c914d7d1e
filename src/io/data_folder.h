#pragma once
// Data folders: folders of raw binary array files that link the degeneracy,
// layout and drawing commands.
#include <cstdint>
#include <string>

// Creates the folder and any missing parents, one level at a time, without a
// command interpreter; an existing folder is accepted. Fails with the
// system's text and "create folder <path>".
void CreateFolder(const std::string& path);

// Writes `bytes` bytes from `data` as the whole content of the file, through
// the output buffer (ChangeOutputFile), replacing an older file.
void WriteArrayFile(const std::string& path, const void* data, uint64_t bytes);
