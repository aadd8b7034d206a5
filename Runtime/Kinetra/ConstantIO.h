#pragma once
// Kinetra constants as bytes: the serialized stream form of a controller or
// a clip constant (the form it takes inside its asset), written and read
// outside an asset by tools and checks. Reading takes every record from the
// given allocator and refuses a stream that is cut short, announces more
// than it holds, leaves bytes over, or describes a constant the evaluation
// could not follow.
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Human.h"

#include <string>
#include <vector>

namespace kinetra
{
// Null records are completed with defaults first (from allocator).
std::vector<uint8_t> WriteControllerConstant(ControllerConstant& constant, memory::Allocator& allocator);
std::vector<uint8_t> WriteClipConstant(ClipMuscleConstant& constant, memory::Allocator& allocator);

// Null with the reason when the bytes are refused; what was allocated stays
// in allocator (a chained allocator's Reset frees it).
ControllerConstant* ReadControllerConstant(const std::vector<uint8_t>& bytes, memory::Allocator& allocator,
                                           std::string& reason, uint32_t clipCount = kInvalidIndex);
ClipMuscleConstant* ReadClipConstant(const std::vector<uint8_t>& bytes, memory::Allocator& allocator,
                                     std::string& reason);
// An avatar constant is made consistent (its human index array rebuilt by
// node ID when it does not fit) and checked as an Avatar asset checks it.
std::vector<uint8_t> WriteAvatarConstant(StoredAvatarConstant& constant, memory::Allocator& allocator);
StoredAvatarConstant* ReadAvatarConstant(const std::vector<uint8_t>& bytes, memory::Allocator& allocator,
                                         std::string& reason);
} // namespace kinetra
