// E_MenuType: the four full-screen menus of the shell; Max counts them.
#pragma once

enum class E_MenuType : int { TopMenu = 0, StartMenu = 1, GameMenu = 2, ShopMenu = 3, Max = 4 };
