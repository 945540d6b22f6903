# The fuzz targets and the libraries each links: fuzz_<name> reads fuzz_<name>.cpp and its seed
# corpus is fuzz/corpus/<name>. Included by fuzz/ (libFuzzer) and tests/fuzz/ (corpus replay).
tq_fuzz_target(reply tq_link tq_monitor_core tq_record)
tq_fuzz_target(link tq_link tq_test_support)
tq_fuzz_target(datafile tq_viewer_core)
tq_fuzz_target(settings tq_record tq_viewer_core)
tq_fuzz_target(table tq_viewer_core)
tq_fuzz_target(commcfg tq_link tq_test_support)
tq_fuzz_target(setenv tq_link tq_test_support)
tq_fuzz_target(multicolor tq_monitor_core)
tq_fuzz_target(pattern tq_pattern_core)
tq_fuzz_target(password tq_record)
