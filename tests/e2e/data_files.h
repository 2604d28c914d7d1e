/*
 * Turns arrays and edge records into the bytes of a file and back, for tests that build inputs or
 * look into outputs. Arrays are bare values in the machine's own byte order, so the caller's
 * element type must match the file's.
 */
#pragma once
// Raw array files of the degeneracy and drawing folders, as the tests write
// and read them, and the bytes of the pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

template <typename T>
std::string ArrayBytes(const std::vector<T>& values) {
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

template <typename T>
void WriteArray(const std::string& path, const std::vector<T>& values) {
  WriteFile(path, ArrayBytes(values));
}

template <typename T>
std::vector<T> ReadArray(const std::string& path) {
  const std::string bytes = ReadFile(path);
  // A remainder shorter than one value is dropped: 20 bytes read as uint64_t give 2 values.
  std::vector<T> values(bytes.size() / sizeof(T));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// One 9-byte record of "edge_info.dat".
struct Record {
  uint32_t source, target;
  uint8_t color;
};

inline std::string RecordBytes(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) {
    // Field by field, as the struct is padded to 12 bytes and a record has 9.
    bytes.append(reinterpret_cast<const char*>(&r.source), 4);
    bytes.append(reinterpret_cast<const char*>(&r.target), 4);
    bytes.push_back(static_cast<char>(r.color));
  }
  return bytes;
}

inline std::vector<Record> ReadRecords(const std::string& path) {
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.size() % 9, 0u) << path;
  std::vector<Record> records(bytes.size() / 9);
  for (size_t i = 0; i < records.size(); ++i) {
    // Record 2 has its source at byte 18, its target at 22 and its color at 26.
    std::memcpy(&records[i].source, bytes.data() + 9 * i, 4);
    std::memcpy(&records[i].target, bytes.data() + 9 * i + 4, 4);
    records[i].color = static_cast<uint8_t>(bytes[9 * i + 8]);
  }
  return records;
}
