// The tray menu: its items, the layout table that picks them, and what a pick does.
#pragma once

#include <string_view>
#include <vector>

#include "framework/base/result.h"
#include "framework/core/app.h"
#include "framework/core/menu.h"

namespace brm {

// Item ids from top to bottom for one row of the layout table.
std::vector<std::string_view> tray_menu_layout(bool diagnostics, bool call_active, bool call_muted);
// The text shown for an item id; empty for an id that is no item.
std::string_view tray_item_text(std::string_view id);

// Creates the items of `created` in that order (each enabled, no accelerator), then the menu
// of `shown` in that order. Every id of `shown` is in `created`; the first failure stops.
framework::Result<framework::core::Menu> build_tray_menu(
    const framework::core::AppHandle& app, const std::vector<std::string_view>& created,
    const std::vector<std::string_view>& shown);

// Every pick of the tray menu; errors are dropped, unknown ids ignored.
void handle_menu_event(const framework::core::AppHandle& app,
                       const framework::core::MenuEvent& event);

}  // namespace brm
