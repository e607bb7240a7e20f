program CallsLocals;
{ Local constants, types and variables, typed constants that keep their
  value between calls, variables given a value at each call, names that
  hide the program's own, and loops inside subprograms. }
const
  Size = 4;
var
  i, n: integer;
  total: real;

procedure Counter;
const
  calls: integer = 0;
begin
  calls := calls + 1;
  write('call ', calls, '; ');
end;

function Table(k: integer): integer;
const
  Step = 3;
type
  TSmall = array[1..Size] of integer;
var
  t: TSmall;
  j: integer;
  sum: integer = 0;
begin
  for j := 1 to Size do
    t[j] := k * j + Step;
  for j := Size downto 1 do
    sum := sum + t[j];
  Table := sum;
end;

function Mean(n: integer): real;
var
  i: integer; { hides the program's i }
  s: real;
begin
  s := 0;
  i := 1;
  repeat
    s := s + i;
    i := i + 1;
  until i > n;
  Mean := s / n;
end;

begin
  for i := 1 to 3 do
    Counter;
  writeln;
  for i := 1 to 3 do
    write(Table(i), ' ');
  writeln;
  n := 10;
  total := Mean(n);
  writeln(total:0:2, ' ', i, ' ', n);
end.
