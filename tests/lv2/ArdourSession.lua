-- A headless Ardour session with Varnoxel's LV2 plug-in on a MIDI track, run by ardour7-lua on
-- the Dummy backend. Ardour finds the bundle in ~/.lv2 by itself. Environment:
--   VNX_MODE         "save": make the session, load the preset urn:varnoxel-test:renamed (a bank
--                    with renamed programs, made by the test), edit programs 8, 31 and 13 (each
--                    chosen by its factory preset; 13 stays current), save and close;
--                    "reopen": open it again, edit parameter 62 (which lands in the current
--                    program), save and close
--   VNX_SESSION_DIR  the session's folder
local mode = os.getenv("VNX_MODE")
local dir = os.getenv("VNX_SESSION_DIR")
local name = "varnoxel"
local probeValue = 0.4242

-- Values past the three decimals of a bank file, an unused parameter among them.
local edits = {
  [8] = { [0] = 0.70710677, [25] = 0.33333334, [46] = 0.12345679, [63] = 0.61803399 },
  [13] = { [3] = 0.2718282, [57] = 0.5555557, [62] = 0.1414214 },
  [31] = { [13] = 0.0000123, [47] = 0.8660254 },
}

AudioEngine:set_backend("None (Dummy)", "", "")
assert(AudioEngine:start(false) == 0, "the Dummy backend does not start")

-- Returns once the engine has processed 8192 more samples (two cycles at least): the plug-in
-- has run a block since the call.
local function letABlockRun()
  local start = AudioEngine:processed_samples()
  for _ = 1, 6000 do
    if AudioEngine:processed_samples() >= start + 8192 then return end
    ARDOUR.LuaAPI.usleep(5000)
  end
  error("the engine does not run")
end

-- A preset, then a block: the plug-in takes a restored state in at its next block, and
-- parameter changes from then on apply.
local function loadPreset(plugin, uri)
  local preset = plugin:preset_by_uri(uri)
  assert(preset and preset.valid, "no preset " .. uri)
  assert(plugin:load_preset(preset), uri .. " does not load")
  letABlockRun()
end

local function findPlugin()
  for track in Session:get_tracks():iter() do
    local p = track:nth_plugin(0)
    if not p:isnil() and p:display_name() == "Varnoxel" then return p end
  end
  return nil
end

local proc
if mode == "save" then
  assert(create_session(dir, name, 48000), "no session")
  local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, true)
  proc = ARDOUR.LuaAPI.new_plugin(Session, "urn:qrt:varnoxel", ARDOUR.PluginType.LV2, "")
  assert(not proc:isnil(), "Varnoxel is not in Ardour's LV2 plug-in list")
  assert(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0)
  local plugin = proc:to_insert():plugin(0)
  loadPreset(plugin, "urn:varnoxel-test:renamed")
  for _, program in ipairs({ 8, 31, 13 }) do
    loadPreset(plugin, "urn:qrt:varnoxel:program:" .. program)
    for i, v in pairs(edits[program]) do
      ARDOUR.LuaAPI.set_processor_param(proc, i, v)
    end
    letABlockRun()
  end
else
  assert(load_session(dir, name), "the session does not open")
  proc = findPlugin()
  assert(proc, "no Varnoxel in the reopened session")
  letABlockRun()
  ARDOUR.LuaAPI.set_processor_param(proc, 62, probeValue)
  letABlockRun()
end
assert(Session:save_state("", false, false, false, false, false) == 0, "not saved")
close_session()
print("done " .. mode)
