program CallsOpenArrays;
{ Open arrays: any one-index array, or a row of a two-index one, with
  low, high and length; by value (a copy), var and const. }
var
  a: array[1..5] of integer;
  b: array[-2..2] of integer;
  m: array[1..3, 0..3] of integer;
  i, j: integer;

function MaxOf(const v: array of integer): integer;
var
  k: integer;
begin
  Result := v[0];
  for k := 1 to high(v) do
    if v[k] > Result then
      Result := v[k];
end;

procedure Fill(var v: array of integer; start: integer);
var
  k: integer;
begin
  for k := low(v) to high(v) do
    v[k] := start + k;
end;

procedure Twice(v: array of integer);
var
  k: integer;
begin
  for k := 0 to length(v) - 1 do
    v[k] := v[k] * 2;
  write('copy:');
  for k := 0 to high(v) do
    write(' ', v[k]);
  writeln;
end;

function CountFrom(const v: array of integer; from, limit: integer): integer;
begin
  if from > high(v) then
    CountFrom := 0
  else
    CountFrom := ord(v[from] > limit) + CountFrom(v, from + 1, limit);
end;

function Count(const v: array of integer; limit: integer): integer;
begin
  Count := 0;
  if length(v) > 0 then
    Count := ord(v[0] > limit) + CountFrom(v, 1, limit);
end;

begin
  for i := 1 to 5 do
    a[i] := (i * 7) mod 5;
  b[-2] := 4; b[-1] := -3; b[0] := 8; b[1] := 1; b[2] := 0;
  writeln(MaxOf(a), ' ', MaxOf(b), ' ', length(a), ' ', high(b));
  Fill(a, 10);
  for i := 1 to 5 do
    write(a[i], ' ');
  writeln;
  for i := 1 to 3 do
    Fill(m[i], i * 100);
  for i := 1 to 3 do
  begin
    for j := 0 to 3 do
      write(m[i, j]:5);
    writeln;
  end;
  writeln(MaxOf(m[2]));
  Twice(b);
  writeln('b[0] still ', b[0], ', ', Count(a, 11), ' ', Count(b, 0));
end.
