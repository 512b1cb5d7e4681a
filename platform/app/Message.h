// BMessage: a command code with named, typed fields.
#pragma once

#include <Point.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

// Holds a public command code and a private list of typed fields; copying duplicates the whole
// list, strings included. The Find methods leave the output untouched when nothing matches, and
// accept a null output to test for presence alone.
class BMessage {
public:
	BMessage();
	explicit BMessage(uint32 what);
	BMessage(const BMessage& other);
	BMessage& operator=(const BMessage& other);
	virtual ~BMessage();

	uint32 what;

	status_t AddBool(const char* name, bool value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddString(const char* name, const char* string);

	status_t FindBool(const char* name, bool* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindString(const char* name, const char** string) const;

	int32 CountFields() const;

private:
	struct Field {
		std::string name;
		char type;
		// Shared by int32 values and bools, the latter stored as 1 or 0.
		int64 integer;
		BPoint point;
		std::string string;
	};
	const Field* _Find(const char* name, char type, int32 index) const;

	std::vector<Field> fFields;
};
