-- Times LuaJIT loading a table module: `luajit load_lua_module.lua MODULE.lua N`.
-- Prints "<mean seconds> <min seconds>" per load (loadfile and running the chunk).
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } bench_timespec;
int clock_gettime(int clk, bench_timespec* ts);
]]
local ts = ffi.new("bench_timespec")
local function now()
  ffi.C.clock_gettime(1, ts)  -- CLOCK_MONOTONIC
  return tonumber(ts.tv_sec) + tonumber(ts.tv_nsec) * 1e-9
end

local path, n = arg[1], tonumber(arg[2] or "20")
local total, best = 0, math.huge
local rows = 0
for _ = 1, n do
  collectgarbage()
  local t0 = now()
  local t = assert(loadfile(path))()
  local dt = now() - t0
  total = total + dt
  if dt < best then best = dt end
  rows = 0
  for _ in pairs(t) do rows = rows + 1 end
end
io.write(string.format("%.9f %.9f %d\n", total / n, best, rows))
