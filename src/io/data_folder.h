#pragma once
// Data folders: folders of raw binary array files that link the degeneracy,
// layout and drawing commands. The names are appended to a folder's path.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/mapped_file.h"
#include "util/span.h"

// Degeneracy folder: raw arrays of unsigned 64-bit values, one per node.
constexpr char degen_order_file[] = "/degen_order.dat";          // node removed at step i
constexpr char rev_degen_order_file[] = "/rev_degen_order.dat";  // step at which node i went
constexpr char kcoresize_file[] = "/kcoresize.dat";              // core value of step i

// Drawing folder.
constexpr char n_file[] = "/n.dat";                            // one uint64_t
constexpr char xs_file[] = "/xs.dat";                          // int32_t per node
constexpr char ys_file[] = "/ys.dat";                          // int32_t per node
constexpr char color_position_file[] = "/color_position.dat";  // uint8_t per node
constexpr char edge_info_file[] = "/edge_info.dat";            // 9-byte record per entry

// The paths of the files of a degeneracy or drawing folder, in the order
// above: the outputs of a run that saves one.
std::vector<std::string> DegeneracyFolderFiles(const std::string& folder);
std::vector<std::string> DrawingFolderFiles(const std::string& folder);

// Creates the folder and any missing parents, one level at a time, without a
// command interpreter; an existing folder is accepted. Fails with the
// system's text and "create folder <path>".
void CreateFolder(const std::string& path);

// Writes `bytes` bytes from `data` as the whole content of the file, through
// the output buffer (ChangeOutputFile), replacing an older file.
void WriteArrayFile(const std::string& path, const void* data, uint64_t bytes);

// Writes 32-bit values as the unsigned 64-bit elements of an array file,
// widened block by block on their way into the output buffer.
void WriteWidenedArrayFile(const std::string& path, Span<uint32_t> values);

// The first unsigned 64-bit value of the file (a mapped file is never empty).
uint64_t ReadCountFile(const std::string& path);

// The file mapped, or nothing for an empty regular file: an array file of no
// entries. Any other file follows the rules of MemoryMappedFile.
std::optional<MemoryMappedFile> MapArrayFile(const std::string& path);
