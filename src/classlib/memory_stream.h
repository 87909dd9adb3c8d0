// A read-only stream over bytes that it owns, for the decoders of pictures that come from files and peers.
// Those seek to offsets that the bytes claim, so a read past the end must give nothing, and never more.
#pragma once

#include <objidl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "classlib/handles.h"

using StreamBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Null when there is no memory for it.
ComPtr<IStream> CreateMemoryStream(std::span<const uint8_t> bytes);
// Clones share the bytes, each with a position of its own.
ComPtr<IStream> CreateMemoryStream(StreamBytes bytes);
// The same over a block that the stream then owns, so that its bytes need not be copied. Null for an
// empty block.
ComPtr<IStream> CreateMemoryStream(GlobalMemory memory);
