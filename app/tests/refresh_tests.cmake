# The refresher: its passes against loopback game servers, on a real store.
tarnik_test(tarnik_app_refresh_tests
  SOURCES refresh/refresh_test.cpp
  DEPS tarnik_app_refresh tarnik_a2s_testing)
