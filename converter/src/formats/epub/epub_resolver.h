#pragma once
// References of one EPUB chapter: chapter links become internal links,
// pictures are read from the package into the asset store.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "containers/package/package.h"
#include "builders/assets.h"
#include "html/html_resolver.h"

namespace converter {

class EpubResolver final : public HtmlResolver {
 public:
  EpubResolver(std::string chapter_path, Package& package, AssetStore& asset_store,
               const std::set<std::string, std::less<>>& spine_paths)
      : chapter_path_(std::move(chapter_path)), package_(package), asset_store_(asset_store), spine_paths_(spine_paths) {}

  std::optional<LinkTarget> resolve_link(std::string_view href) override;
  Result<std::optional<ImageSource>> resolve_image(std::string_view src) override;
  std::string anchor_name(std::string_view id) override;

 private:
  // The spine chapter a link's part before '#' names, if any.
  const std::optional<std::string>& spine_chapter(std::string_view path_part);

  std::string chapter_path_;
  Package& package_;
  AssetStore& asset_store_;
  const std::set<std::string, std::less<>>& spine_paths_;
  // Chapters link the same files many times: each is resolved once.
  std::map<std::string, std::optional<std::string>, std::less<>> spine_chapters_;
};

}  // namespace converter
