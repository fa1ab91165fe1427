#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Slurm job array of docs/partitioned-runs.md, with its merge job,
# on a one-node Slurm cluster brought up for the occasion in WORK: a munge
# daemon with a key of its own, slurmctld and slurmd, all configured in WORK
# (no file outside it is read or written), all stopped on exit.
#
# The page's first "sh" block under "As a Slurm job array" becomes
# WORK/parts.sbatch; its second block is run in WORK with the part count set
# to PARTS, TarvoMover found in MOVER_DIR (first in PATH, which sbatch hands
# to the jobs) and the data folder TARVO_DATA=DATA, which must hold
# res_poly.mif, feuilles_poly.mif and batiments.mif (with their .mid). The
# merged outputs land in DATA/sortie.
#
# Usage: slurm_one_node.sh PAGE MOVER_DIR DATA WORK PARTS
# Exit status: 0 when every job succeeded; 77 when Slurm or munge is
# missing or this is not root (daemons must run as root); 1 otherwise, the
# daemons' logs then printed.
set -euo pipefail
page=$1 mover_dir=$2 data=$3 work=$4 parts=$5

for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol; do
  if ! command -v "$tool" > /dev/null; then
    echo "missing: $tool"
    exit 77
  fi
done
if [ "$(id -u)" != 0 ]; then
  echo "the Slurm daemons need root"
  exit 77
fi

pids=()
slurmd_pid=
stop() {
  local pid
  # The job steps of slurmd end first, so that none is left behind.
  if [ -n "$slurmd_pid" ]; then
    for _ in $(seq 50); do
      pgrep -P "$slurmd_pid" > /dev/null || break
      sleep 0.1
    done
  fi
  for pid in "${pids[@]}"; do
    kill "$pid" 2> /dev/null || true
  done
  for pid in "${pids[@]}"; do
    # Daemons started here are waited for, so that none outlives the test.
    for _ in $(seq 50); do
      kill -0 "$pid" 2> /dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
}
fail() {
  echo "$1"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
  done
  exit 1
}
trap stop EXIT

mkdir -p "$work/state" "$work/spool" "$work/munge"
chmod 700 "$work/munge"
# A free port for each daemon.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
host=$(hostname -s)

mungekey --create --keyfile="$work/munge/munge.key" > /dev/null
munged --foreground --force --key-file="$work/munge/munge.key" \
  --socket="$work/munge/socket" --pid-file="$work/munge/munged.pid" \
  --log-file="$work/munged.log" --seed-file="$work/munge/seed" &
pids+=($!)

cat > "$work/slurm.conf" << EOF
ClusterName=tarvotest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
MinJobAge=60
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=4096 State=UNKNOWN
PartitionName=essai Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf

for _ in $(seq 50); do
  [ -S "$work/munge/socket" ] && break
  sleep 0.1
done
slurmctld -D -c -f "$SLURM_CONF" > "$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -c -f "$SLURM_CONF" -N "$host" > "$work/slurmd.out" 2>&1 &
slurmd_pid=$!
pids+=("$slurmd_pid")

up=
for _ in $(seq 150); do
  if scontrol show node "$host" 2> /dev/null | grep -q 'State=IDLE'; then
    up=1
    break
  fi
  sleep 0.2
done
[ -n "$up" ] || fail "the node did not come up"

# The page's two blocks, taken as they are written.
python3 - "$page" "$work/parts.sbatch" "$work/submit.sh" << 'EOF'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
section = text.split('## As a Slurm job array', 1)[1].split('\n## ', 1)[0]
blocks = re.findall(r'```sh\n(.*?)```', section, re.S)
if len(blocks) != 2:
    sys.exit('expected the job script and the submission, found %d blocks' % len(blocks))
open(sys.argv[2], 'w').write(blocks[0])
open(sys.argv[3], 'w').write(blocks[1])
EOF
grep -q '^n=[0-9]*$' "$work/submit.sh" || fail "the submission does not set the part count n"
sed -i "s/^n=[0-9]*\$/n=$parts/" "$work/submit.sh"

export PATH="$mover_dir:$PATH" TARVO_DATA=$data
(cd "$work" && bash submit.sh) > "$work/submit.out" 2>&1 || fail "submission failed: $(cat "$work/submit.out")"

# Every job done: none left in the queue, and none failed.
for _ in $(seq 300); do
  [ -z "$(squeue -h -o %i 2> /dev/null)" ] && break
  sleep 0.2
done
[ -z "$(squeue -h -o %i)" ] || fail "jobs still queued: $(squeue)"
states=$(scontrol show job 2> /dev/null | grep -o 'JobState=[A-Z_]*' | sort | uniq -c)
echo "$states"
if grep -v -q 'COMPLETED' <<< "$states"; then
  fail "a job did not complete"
fi
# The array's tasks and the merge.
[ "$(awk '{ n += $1 } END { print n }' <<< "$states")" = $((parts + 1)) ] ||
  fail "expected $((parts + 1)) jobs"
