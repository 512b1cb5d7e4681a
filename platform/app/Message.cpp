// BMessage: a command code with a small list of named fields.
#include <Message.h>

#include <cstring>

// Fields sit in one vector in the order they were added, each tagged with a one-letter type. The
// Add methods append without looking for an existing name, so a name may repeat, and the Find
// methods go through _Find, which matches name and type together. Only the indexed FindInt32
// reaches past the first match.
BMessage::BMessage() : what(0) {}

BMessage::BMessage(uint32 what_) : what(what_) {}

BMessage::BMessage(const BMessage& other) = default;

BMessage& BMessage::operator=(const BMessage& other) = default;

BMessage::~BMessage() = default;

const BMessage::Field*
BMessage::_Find(const char* name, char type, int32 index) const
{
	if (name == nullptr)
		return nullptr;
	for (const Field& field : fFields) {
		// The index drops only when type and name both match, since && stops earlier. With int32
		// 5, bool true and int32 7 all added as "a", index 1 skips 5, passes over the bool and
		// returns 7.
		if (field.type == type && field.name == name && index-- == 0)
			return &field;
	}
	return nullptr;
}

status_t
BMessage::AddBool(const char* name, bool value)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	fFields.push_back(Field{name, 'b', value ? 1 : 0, BPoint(), {}});
	return B_OK;
}

status_t
BMessage::AddInt32(const char* name, int32 value)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	fFields.push_back(Field{name, 'l', value, BPoint(), {}});
	return B_OK;
}

status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	fFields.push_back(Field{name, 'p', 0, point, {}});
	return B_OK;
}

status_t
BMessage::AddString(const char* name, const char* string)
{
	if (name == nullptr || string == nullptr)
		return B_BAD_VALUE;
	// The field keeps its own copy of the text.
	fFields.push_back(Field{name, 's', 0, BPoint(), string});
	return B_OK;
}

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	const Field* field = _Find(name, 'b', 0);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (value != nullptr)
		*value = field->integer != 0;
	return B_OK;
}

status_t
BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t
BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	const Field* field = _Find(name, 'l', index);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (value != nullptr)
		*value = int32(field->integer);
	return B_OK;
}

status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	const Field* field = _Find(name, 'p', 0);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (point != nullptr)
		*point = field->point;
	return B_OK;
}

status_t
BMessage::FindString(const char* name, const char** string) const
{
	const Field* field = _Find(name, 's', 0);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// Points into the stored field, so adding a field, assigning to the message or destroying it
	// can invalidate the pointer.
	if (string != nullptr)
		*string = field->string.c_str();
	return B_OK;
}

int32
BMessage::CountFields() const
{
	return int32(fFields.size());
}
