# Data files compiled into velarin-hal: velarin_embed(velarin-hal <symbol> <file>).
velarin_embed(velarin-hal BIOS_CATALOG_TOML "${VELARIN_ROOT}/assets/bios_catalog.toml")
velarin_embed(velarin-hal SYSTEM_REPORT_SCRIPT "${VELARIN_ROOT}/assets/system-report.ps1")
velarin_embed(velarin-hal KEYBOARD_BACKLIGHT_SCRIPT "${VELARIN_ROOT}/assets/keyboard-backlight.ps1")
