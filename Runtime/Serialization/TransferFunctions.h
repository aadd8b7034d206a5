#pragma once
// Every transfer kind, for .cpp files that instantiate transfer functions
// (VELMO_IMPLEMENT_OBJECT_SERIALIZE).
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
