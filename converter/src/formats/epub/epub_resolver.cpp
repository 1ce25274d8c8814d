/*
 * Resolves one chapter's references against the package. Fragment links and links to spine
 * chapters become internal targets of the form path or path#fragment, the names anchor_name gives.
 * Other links stay URLs or relative, and relative pictures are read into the asset store.
 */
#include "formats/epub/epub_resolver.h"

#include "containers/package/relationships.h"
#include "builders/fields.h"

namespace converter {

std::optional<LinkTarget> EpubResolver::resolve_link(std::string_view href) {
  if (href.empty()) return std::nullopt;
  // A bare "#", or a fragment that decodes to nothing, points at this chapter itself.
  if (href.front() == '#') {
    std::string fragment = percent_decode_segment(href.substr(1));
    if (fragment.empty()) return LinkTarget::internal(chapter_path_);
    return LinkTarget::internal(chapter_path_ + "#" + fragment);
  }
  if (has_uri_scheme(href)) return LinkTarget::url(std::string(href));
  const std::size_t hash = href.find('#');
  // Without '#', substr keeps the whole href. The returned reference stays valid because std::map
  // nodes do not move.
  if (const std::optional<std::string>& chapter = spine_chapter(href.substr(0, hash))) {
    if (hash != std::string_view::npos) {
      std::string fragment = percent_decode_segment(href.substr(hash + 1));
      if (!fragment.empty()) return LinkTarget::internal(*chapter + "#" + fragment);
    }
    return LinkTarget::internal(*chapter);
  }
  // A link outside the spine keeps its full text, fragment included.
  return LinkTarget::relative(std::string(href));
}

const std::optional<std::string>& EpubResolver::spine_chapter(std::string_view path_part) {
  auto it = spine_chapters_.find(path_part);
  // Misses are cached too, so each distinct path part is resolved once.
  if (it == spine_chapters_.end()) {
    std::optional<std::string> chapter;
    auto resolved = resolve_reference(chapter_path_, path_part);
    if (resolved && spine_paths_.count(resolved->path) != 0) chapter = std::move(resolved->path);
    it = spine_chapters_.emplace(std::string(path_part), std::move(chapter)).first;
  }
  return it->second;
}

Result<std::optional<ImageSource>> EpubResolver::resolve_image(std::string_view src) {
  if (src.empty()) return std::optional<ImageSource>();
  if (has_uri_scheme(src)) return std::optional<ImageSource>(ImageSource::from_url(std::string(src)));
  auto resolved = resolve_reference(chapter_path_, src);
  if (!resolved) return std::optional<ImageSource>();
  auto bytes = read_entry(package_, resolved->path);
  if (!bytes) {
    // Only resource limits abort the chapter; any other read failure, or an absent entry, drops
    // the picture.
    if (bytes.error().kind() == ConvertError::Kind::ResourceLimit) return unexpected(std::move(bytes.error()));
    return std::optional<ImageSource>();
  }
  if (!*bytes) return std::optional<ImageSource>();
  TRY_ASSIGN(std::size_t index,
             add_asset(asset_store_, mime_type_for_extension(resolved->path), resolved->path, std::move(**bytes)));
  return std::optional<ImageSource>(ImageSource::from_asset(index));
}

std::string EpubResolver::anchor_name(std::string_view id) {
  // The id is used as written, while link fragments are percent-decoded.
  if (id.empty()) return chapter_path_;
  return chapter_path_ + "#" + std::string(id);
}

}  // namespace converter
