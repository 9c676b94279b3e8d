# Data files compiled into velarin-hal: velarin_embed(velarin-hal <symbol> <file>).
velarin_embed(velarin-hal BIOS_CATALOG_TOML "${VELARIN_ROOT}/assets/bios_catalog.toml")
