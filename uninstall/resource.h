// Resource ids of the uninstaller's resource script (UninstallResources.cpp).
#pragma once

constexpr unsigned IDD_UNINSTALL_PROGRESS = 103;
constexpr unsigned IDS_UNINSTALL_CAPTION = 104;
constexpr int IDC_UNINSTALL_PROGRESS = 1003;
