-- A headless Ardour session with Varnoxel on a MIDI track, run by ardour7-lua on the Dummy
-- backend. Environment:
--   VNX_MODE         "save": make the session, edit programs 7, 12 and 30 (12 stays current),
--                    save and close; "reopen": open it again
--   VNX_SESSION_DIR  the session's folder
--   VNX_DUMP         file that receives what the plug-in holds, one value a line:
--                    "current <parameter> <value>" as the session left it, then
--                    "program <program> <parameter> <value>" for programs 0, 7, 12 and 30
--                    (each selected as a host selects a program); after reopening also
--                    "probe <value>": parameter 62 of program 12 after the reopened session's
--                    first edit, which lands in the current program
local mode = os.getenv("VNX_MODE")
local dir = os.getenv("VNX_SESSION_DIR")
local dump = assert(io.open(os.getenv("VNX_DUMP"), "w"))
local name = "varnoxel"
local uniqueId = 1903318625 -- 'qrVa'
local probeValue = 0.4242

-- Values past the three decimals of a bank file, the unused parameters 25 and 48 among them.
local edits = {
  [7] = { [0] = 0.70710677, [25] = 0.33333334, [46] = 0.12345679, [63] = 0.61803399 },
  [12] = { [3] = 0.2718282, [48] = 0.9876543, [57] = 0.5555557, [62] = 0.1414214 },
  [30] = { [13] = 0.0000123, [26] = 0.4444444, [47] = 0.8660254 },
}

AudioEngine:set_backend("None (Dummy)", "", "")
assert(AudioEngine:start(false) == 0, "the Dummy backend does not start")

local function selectProgram(plugin, program)
  local preset = plugin:preset_by_uri(string.format("VST:%d:%04d", uniqueId, program))
  assert(preset and preset.valid, "no program " .. program)
  assert(plugin:load_preset(preset), "program " .. program .. " does not load")
end

local function write(proc, prefix)
  for i = 0, 63 do
    dump:write(string.format("%s %d %.9g\n", prefix, i, ARDOUR.LuaAPI.get_processor_param(proc, i)))
  end
end

local function writePrograms(plugin, proc)
  for _, program in ipairs({ 0, 7, 12, 30 }) do
    selectProgram(plugin, program)
    write(proc, "program " .. program)
  end
end

local proc
if mode == "save" then
  assert(create_session(dir, name, 48000), "no session")
  local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, true)
  proc = ARDOUR.LuaAPI.new_plugin(Session, "Varnoxel", ARDOUR.PluginType.LXVST, "")
  assert(not proc:isnil(), "Varnoxel is not in Ardour's plug-in list")
  assert(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0)
  local plugin = proc:to_insert():plugin(0)
  for _, program in ipairs({ 7, 30, 12 }) do
    selectProgram(plugin, program)
    for i, v in pairs(edits[program]) do
      ARDOUR.LuaAPI.set_processor_param(proc, i, v)
    end
  end
  write(proc, "current")
  writePrograms(plugin, proc)
  selectProgram(plugin, 12)
  assert(Session:save_state("", false, false, false, false, false) == 0, "not saved")
else
  assert(load_session(dir, name), "the session does not open")
  for track in Session:get_tracks():iter() do
    local p = track:nth_plugin(0)
    if not p:isnil() and p:display_name() == "Varnoxel" then proc = p end
  end
  assert(proc, "no Varnoxel in the reopened session")
  local plugin = proc:to_insert():plugin(0)
  write(proc, "current")
  ARDOUR.LuaAPI.set_processor_param(proc, 62, probeValue)
  writePrograms(plugin, proc)
  selectProgram(plugin, 12)
  dump:write(string.format("probe %.9g\n", ARDOUR.LuaAPI.get_processor_param(proc, 62)))
end
dump:close()
close_session()
print("done " .. mode)
