// FreeCells: the mine-free cells of a board in row order, taken by rank as the mines are placed.
#pragma once

#include <SupportDefs.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The cells lie in chunks of 16 bits, one bit a free cell. Above them four levels of nodes with
// 16 children each: a block covers 16 chunks (256 cells), a group 16 blocks (4,096), a section
// 16 groups (65,536), the root 16 sections (1,048,576). A node keeps, for each child, the free
// cells in the children before it, so the first count is always 0. Counts are as narrow as their
// range allows, stored less an offset where a signed compare needs it, so that a node is one,
// two or four 16-byte vectors: one compare finds the child, one add takes a cell from the
// children after it. Where SSE2 is missing (kVector false), plain loops do the same.
template <bool kVector =
#if defined(__SSE2__)
			  true
#else
			  false
#endif
		  >
class FreeCells {
public:
	static constexpr int32 kMaxCells = 1 << 20;

	explicit FreeCells(int32 cells) : fFree(cells)
	{
		size_t chunks = (size_t(cells) + 15) / 16;
		size_t blocks = (chunks + 15) / 16;
		size_t groups = (blocks + 15) / 16;
		size_t sections = (groups + 15) / 16;
		// Two chunks past the last block, read as zeros by EightFrom.
		fChunks.assign(blocks * 16 + 2, 0);
		std::fill(fChunks.begin(), fChunks.begin() + chunks, uint16(0xffff));
		if (cells % 16 != 0)
			fChunks[chunks - 1] = uint16((1u << (cells % 16)) - 1);

		fBlocks.resize(groups * 16);
		fGroups.resize(sections * 16);
		fSections.resize(16);
		std::vector<int32> counts(chunks);
		for (size_t c = 0; c < chunks; c++)
			counts[c] = kBitCount[fChunks[c] & 0xff] + kBitCount[fChunks[c] >> 8];
		counts = _Build(fBlocks.data(), fBlocks.size(), counts);
		counts = _Build(fGroups.data(), fGroups.size(), counts);
		counts = _Build(fSections.data(), fSections.size(), counts);
		_Build(&fRoot, 1, counts);
	}

	// Takes the free cell with `rank` free cells before it in row order, and returns it.
	int32 Take(int32 rank)
	{
		size_t at = _Descend(fRoot, rank, 0);
		at = _Descend(fSections[at], rank, at);
		at = _Descend(fGroups[at], rank, at);
		at = _Descend(fBlocks[at], rank, at);
		int32 bit = _SelectInChunk(fChunks[at], rank);
		fChunks[at] &= uint16(~(1u << bit));
		fFree--;
		return int32(at * 16) + bit;
	}

	// Take(rank), then Take(next), in one pass. Once the first cell is gone, the free cell of
	// rank `next` is the one of rank next + 1 before, from the first's rank on; so both
	// descents can read the nodes as they were and run side by side. Where they meet in a
	// node, each takes its cell from it.
	void TakeTwo(int32 rank, int32 next)
	{
		int32 ranks[2] = {rank, next + (next >= rank)};
		size_t at[2] = {0, 0};
		_DescendTwo(fRoot, fRoot, ranks, at);
		_DescendTwo(fSections[at[0]], fSections[at[1]], ranks, at);
		_DescendTwo(fGroups[at[0]], fGroups[at[1]], ranks, at);
		_DescendTwo(fBlocks[at[0]], fBlocks[at[1]], ranks, at);
		int32 first = _SelectInChunk(fChunks[at[0]], ranks[0]);
		int32 second = _SelectInChunk(fChunks[at[1]], ranks[1]);
		fChunks[at[0]] &= uint16(~(1u << first));
		fChunks[at[1]] &= uint16(~(1u << second));
		fFree -= 2;
	}

	// Takes `count` cells one after another, each at rank rand() % (the free cells left), the
	// choices a walk from the first cell would make. The draws come in runs of 16 ahead of
	// the descents, which then go two by two.
	void TakeDrawn(int32 count)
	{
		int32 ranks[16];
		for (int32 taken = 0; taken < count;) {
			int32 run = std::min(count - taken, 16);
			for (int32 i = 0; i < run; i++)
				ranks[i] = rand() % (fFree - i);
			int32 i = 0;
			for (; i + 1 < run; i += 2)
				TakeTwo(ranks[i], ranks[i + 1]);
			if (i < run)
				Take(ranks[i]);
			taken += run;
		}
	}

	bool IsFree(int32 cell) const
	{
		return (fChunks[size_t(cell) / 16] >> (cell % 16)) & 1;
	}

	// Bit i tells whether cell + i is free; cells past the board read as taken.
	uint32 EightFrom(int32 cell) const
	{
		size_t chunk = size_t(cell) / 16;
		uint32 pair = fChunks[chunk] | uint32(fChunks[chunk + 1]) << 16;
		return (pair >> (cell % 16)) & 0xff;
	}

private:
	// The free cells before each of 16 children, less kOffset.
	template <class Lane, int32 kOffsetOfLanes> struct alignas(16 * sizeof(Lane)) Node {
		typedef Lane LaneType;
		static constexpr int32 kOffset = kOffsetOfLanes;

		Lane before[16];

		int32 Before(int32 child) const { return int32(before[child]) + kOffset; }

		// The child that holds the free cell of this rank: the last whose count before it
		// does not pass the rank.
		int32 ChildOf(int32 rank) const
		{
			int32 offsetRank = rank - kOffset;
#if defined(__SSE2__)
			if constexpr (kVector) {
				const __m128i* lanes = reinterpret_cast<const __m128i*>(before);
				__m128i passed;
				if constexpr (sizeof(Lane) == 1) {
					passed = _mm_cmpgt_epi8(lanes[0], _mm_set1_epi8(int8(offsetRank)));
				} else if constexpr (sizeof(Lane) == 2) {
					__m128i r = _mm_set1_epi16(int16(offsetRank));
					passed =
						_mm_packs_epi16(_mm_cmpgt_epi16(lanes[0], r), _mm_cmpgt_epi16(lanes[1], r));
				} else {
					__m128i r = _mm_set1_epi32(offsetRank);
					passed = _mm_packs_epi16(
						_mm_packs_epi32(_mm_cmpgt_epi32(lanes[0], r), _mm_cmpgt_epi32(lanes[1], r)),
						_mm_packs_epi32(_mm_cmpgt_epi32(lanes[2], r),
										_mm_cmpgt_epi32(lanes[3], r)));
				}
				return std::countr_zero(uint32(_mm_movemask_epi8(passed)) | 0x10000u) - 1;
			}
#endif
			// The counts rise from child to child: four halvings find the last.
			int32 child = 0;
			for (int32 step = 8; step > 0; step /= 2)
				child += int32(before[child + step]) <= offsetRank ? step : 0;
			return child;
		}

		// One free cell less before every child after `child`.
		void TakeAfter(int32 child)
		{
#if defined(__SSE2__)
			if constexpr (kVector) {
				__m128i* lanes = reinterpret_cast<__m128i*>(before);
				const __m128i* minus = reinterpret_cast<const __m128i*>(kMinusAfter[child].data());
				for (size_t v = 0; v < sizeof(Lane); v++) {
					if constexpr (sizeof(Lane) == 1)
						lanes[v] = _mm_add_epi8(lanes[v], minus[v]);
					else if constexpr (sizeof(Lane) == 2)
						lanes[v] = _mm_add_epi16(lanes[v], minus[v]);
					else
						lanes[v] = _mm_add_epi32(lanes[v], minus[v]);
				}
				return;
			}
#endif
			for (int32 j = 0; j < 16; j++)
				before[j] = Lane(before[j] + kMinusAfter[child][j]);
		}

		// Row `child`: -1 in the lanes after `child`, 0 elsewhere.
		alignas(16) static constexpr std::array<std::array<Lane, 16>, 16> kMinusAfter = [] {
			std::array<std::array<Lane, 16>, 16> table{};
			for (int32 child = 0; child < 16; child++) {
				for (int32 j = child + 1; j < 16; j++)
					table[child][j] = Lane(-1);
			}
			return table;
		}();
	};

	// Blocks count up to 240 cells before a child, groups 3,840, sections 61,440, the root
	// 983,040.
	typedef Node<int8, 128> Block;
	typedef Node<int16, 0> Group;
	typedef Node<int16, 32768> Section;
	typedef Node<int32, 0> Root;

	// One level down from the node at index `at` of its level: the rank made relative to the
	// child that holds it, the cell taken from the node, and the child's index on the level
	// below.
	template <class N> static size_t _Descend(N& node, int32& rank, size_t at)
	{
		int32 child = node.ChildOf(rank);
		rank -= node.Before(child);
		node.TakeAfter(child);
		return at * 16 + size_t(child);
	}

	// Two descents side by side, through nodes that may be the same one: both read it before
	// either takes its cell.
	template <class N> static void _DescendTwo(N& first, N& second, int32 ranks[2], size_t at[2])
	{
		int32 a = first.ChildOf(ranks[0]);
		int32 b = second.ChildOf(ranks[1]);
		ranks[0] -= first.Before(a);
		ranks[1] -= second.Before(b);
		first.TakeAfter(a);
		second.TakeAfter(b);
		at[0] = at[0] * 16 + size_t(a);
		at[1] = at[1] * 16 + size_t(b);
	}

	// Fills `nodes` from the free cells of each child on the level below, and returns the
	// nodes' own totals.
	template <class N>
	static std::vector<int32> _Build(N* nodes, size_t count, const std::vector<int32>& cells)
	{
		std::vector<int32> totals(count, 0);
		for (size_t n = 0; n < count; n++) {
			int32 running = 0;
			for (size_t j = 0; j < 16; j++) {
				nodes[n].before[j] = typename N::LaneType(running - N::kOffset);
				size_t child = n * 16 + j;
				running += child < cells.size() ? cells[child] : 0;
			}
			totals[n] = running;
		}
		return totals;
	}

	// The position of the set bit with `rank` set bits below it.
	static int32 _SelectInChunk(uint32 bits, int32 rank)
	{
		uint32 low = kBitCount[bits & 0xff];
		uint32 high = uint32(rank) >= low;
		uint32 byte = (bits >> (8 * high)) & 0xff;
		return int32(8 * high + kSelectInByte[byte][uint32(rank) - high * low]);
	}

	static constexpr std::array<uint8, 256> kBitCount = [] {
		std::array<uint8, 256> table{};
		for (int value = 0; value < 256; value++)
			table[value] = uint8(std::popcount(unsigned(value)));
		return table;
	}();

	static constexpr std::array<std::array<uint8, 8>, 256> kSelectInByte = [] {
		std::array<std::array<uint8, 8>, 256> table{};
		for (int value = 0; value < 256; value++) {
			int rank = 0;
			for (int bit = 0; bit < 8; bit++) {
				if (value & (1 << bit))
					table[value][rank++] = uint8(bit);
			}
		}
		return table;
	}();

	std::vector<uint16> fChunks;
	std::vector<Block> fBlocks;
	std::vector<Group> fGroups;
	std::vector<Section> fSections;
	Root fRoot;
	int32 fFree;
};
