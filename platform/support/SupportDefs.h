// Basic integer types, status codes and helpers shared by every kit.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef unsigned char uchar;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef int32 thread_id;

enum {
	B_OK = 0,
	B_ERROR = -1,
	B_NO_MEMORY = -2147483646,
	B_BAD_VALUE = -2147483643,
	B_NAME_NOT_FOUND = -2147483639,
	B_BAD_THREAD_ID = -2147479551,
	B_BAD_PORT_ID = -2147479546,
	B_ENTRY_NOT_FOUND = -2147459069,
	B_INTERRUPTED = -2147483638,
};

// Four-character message and type codes, built without multi-character literals.
constexpr uint32
four_cc(char a, char b, char c, char d)
{
	return (uint32(uint8(a)) << 24) | (uint32(uint8(b)) << 16) | (uint32(uint8(c)) << 8) |
		   uint32(uint8(d));
}
