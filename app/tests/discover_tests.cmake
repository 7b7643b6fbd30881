# The Discover service's side of the program: the directory sync against a
# loopback directory and a real store.
tarnik_test(tarnik_app_discover_tests
  SOURCES discover/sync_test.cpp
  DEPS tarnik_app_discover tarnik_net_testing ZLIB::ZLIB)
