# Data files compiled into velarin-ui-core: velarin_embed(velarin-ui-core <symbol> <file>).
velarin_embed(velarin-ui-core french_texts "${VELARIN_ROOT}/assets/lang/fr.txt")
velarin_embed(velarin-ui-core english_texts "${VELARIN_ROOT}/assets/lang/en.txt")
