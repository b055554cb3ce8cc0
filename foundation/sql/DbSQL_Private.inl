// Template parts of DbSQL_Private.h.

template <typename F>
auto WithoutDataRights(F&& AFunc) -> decltype(AFunc()) {
  TBypassDataRightsScope bypass;
  return AFunc();
}
