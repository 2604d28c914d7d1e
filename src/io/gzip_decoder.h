#pragma once
// The gzip decoder of io/decompress.h, on ISA-L's inflate (igzip), which
// inflates several times as fast as zlib.
#include <memory>
#include <string>
#include <vector>

#include "io/decompress.h"

std::unique_ptr<Decompressor> StartGzipDecoder(std::vector<unsigned char> head,
                                               Decompressor::ReadRaw read, const std::string& name);
