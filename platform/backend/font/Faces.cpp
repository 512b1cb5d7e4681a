// Which files hold the faces text is drawn with: DejaVu Sans by its packaged path, else what
// fontconfig offers, never a face without Latin letters.
#include "Faces.h"

#include <SDL_ttf.h>
#if FW_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#endif

namespace platform::text {
namespace {

// SDL_ttf must have started. A face is usable when it opens and draws every Latin letter
// and digit: a symbol font answers fontconfig's "sans-serif" where nothing else is
// installed, and would show dingbats for every label.
bool
has_latin_letters(const std::string& file)
{
	// Most folders looked in hold no such file: asked first, SDL is spared an error.
	if (access(file.c_str(), R_OK) != 0)
		return false;
	TTF_Font* ttf = open_face(file, 12);
	if (ttf == nullptr) {
		// SDL keeps the error text for this thread and frees it only for threads it made.
		SDL_TLSCleanup();
		return false;
	}
	bool all = true;
	for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
		 *c != '\0' && all; c++)
		all = TTF_GlyphIsProvided32(ttf, Uint32((unsigned char)(*c))) != 0;
	TTF_CloseFont(ttf);
	return all;
}

#if FW_HAVE_FONTCONFIG
// The file fontconfig gives for `family` at `weight`; empty unless its family is `family`
// (fontconfig always answers with some font). With a null family, any sans-serif for
// English.
std::string
match_file(const char* family, int weight, std::string* foundFamily)
{
	FcPattern* pattern = FcPatternCreate();
	FcPatternAddString(pattern, FC_FAMILY,
					   reinterpret_cast<const FcChar8*>(family != nullptr ? family : "sans-serif"));
	FcPatternAddInteger(pattern, FC_WEIGHT, weight);
	FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
	FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
	FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	FcPattern* match = FcFontMatch(nullptr, pattern, &result);
	FcPatternDestroy(pattern);
	std::string file;
	if (match != nullptr) {
		FcChar8* name = nullptr;
		FcChar8* path = nullptr;
		int matchWeight = 0;
		bool sameFamily = family == nullptr;
		if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
			if (foundFamily != nullptr)
				*foundFamily = reinterpret_cast<const char*>(name);
			if (family != nullptr)
				sameFamily = strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
		}
		FcPatternGetInteger(match, FC_WEIGHT, 0, &matchWeight);
		bool weightOk = weight < FC_WEIGHT_BOLD || matchWeight >= FC_WEIGHT_DEMIBOLD;
		if (sameFamily && weightOk &&
			FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
			file = reinterpret_cast<const char*>(path);
			if (!has_latin_letters(file))
				file.clear();
		}
		FcPatternDestroy(match);
	}
	return file;
}

// The faces as fontconfig finds them: DejaVu Sans, else any
// sans-serif with Latin letters.
Faces
faces_from_fontconfig()
{
	Faces faces;
	if (!FcInit())
		return faces;
	faces.plain = match_file(kFamily, FC_WEIGHT_REGULAR, nullptr);
	faces.bold = match_file(kFamily, FC_WEIGHT_BOLD, nullptr);
	faces.family = kFamily;
	if (faces.plain.empty()) {
		faces.plain = match_file(nullptr, FC_WEIGHT_REGULAR, &faces.family);
		faces.bold = match_file(nullptr, FC_WEIGHT_BOLD, nullptr);
	}
	if (faces.plain.empty())
		faces.bold.clear();
	return faces;
}
#else
// The browser's file system holds the faces at their packaged path and nothing else.
Faces
faces_from_fontconfig()
{
	return {};
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// In the browser the files live on the page's thread, and every read or seek of one is a
// round trip to it from the thread that draws: FreeType reading a face by parts as it laid
// out the first texts took about half the time to the first frame. Each face file is read
// whole once, kept for the run, and its faces opened from memory.
TTF_Font*
open_face(const std::string& file, int size)
{
	static auto& read = *new std::map<std::string, std::unique_ptr<std::vector<char>>>;
	auto it = read.find(file);
	if (it == read.end()) {
		auto bytes = std::make_unique<std::vector<char>>();
		int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
		struct stat info;
		if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size < (1 << 28)) {
			bytes->resize(size_t(info.st_size));
			size_t got = 0;
			while (got < bytes->size()) {
				ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
				if (n <= 0)
					break;
				got += size_t(n);
			}
			bytes->resize(got);
		}
		if (fd >= 0)
			close(fd);
		it = read.emplace(file, std::move(bytes)).first;
	}
	const std::vector<char>& bytes = *it->second;
	if (bytes.empty())
		return nullptr;
	SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
	return source != nullptr ? TTF_OpenFontRW(source, 1, size) : nullptr;
}
#else
TTF_Font*
open_face(const std::string& file, int size)
{
	return TTF_OpenFont(file.c_str(), size);
}
#endif

Faces
find_faces(const std::vector<std::string>& folders)
{
	Faces faces;
	if (!TTF_WasInit() && TTF_Init() != 0)
		return faces;
	faces.family = kFamily;
	for (const std::string& folder : folders) {
		std::string plain = folder + "/DejaVuSans.ttf";
		if (!has_latin_letters(plain))
			continue;
		faces.plain = plain;
		std::string bold = folder + "/DejaVuSans-Bold.ttf";
		if (has_latin_letters(bold))
			faces.bold = bold;
		return faces;
	}
	return faces_from_fontconfig();
}

} // namespace platform::text
